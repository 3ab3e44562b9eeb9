#pragma once
// The worksheet that the sheet list selects, opened for reading: what the field proposal and
// the export runs begin with.

#include <functional>
#include <memory>
#include <string>

#include "../engines/workbook.h"
#include "field_grid.h"

namespace tabrovia {

// Opens the workbook at `filename` with the worksheet at the list's selected position
// active. Throws std::runtime_error naming the file when it can't be opened or no worksheet
// is selected there. The reading of the worksheet is reported to `meter` when given, which
// must outlive the workbook.
std::unique_ptr<workbook> open_selected_sheet(const std::string& filename,
                                              const sheet_list& sheets,
                                              read_meter* meter = nullptr);

// How the field proposal and the export runs come by the selected worksheet. The wizard opens
// the workbook anew for each of them, as the file may change between the steps; a one-shot
// conversion may hand the same open workbook to both.
using sheet_opener =
    std::function<std::shared_ptr<workbook>(const std::string& filename, const sheet_list& sheets)>;

}  // namespace tabrovia
