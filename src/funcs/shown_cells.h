#pragma once
// The cells of a worksheet as the settings choose to show them: merged areas filled, the range,
// hidden rows and columns left out. One place builds the chain, so that the field rows, the
// check and the runs of the window and the command line read the same cells.

#include <memory>

#include "../engines/workbook.h"
#include "export_settings.h"
#include "layout_counts.h"

namespace tabrovia {

// `book` through the views that `settings` ask for. Merged areas are filled before the range
// cuts the sheet, so that a range starting inside an area still gets its value; hidden rows
// and columns are found by sheet row and column, after the range. `names_row`: the table's first row names the fields.
std::shared_ptr<workbook> shown_cells(std::shared_ptr<workbook> book,
                                      const export_settings& settings, bool names_row);

// What the layout of the active worksheet joins or hides within `table` (sheet rows and
// columns, as a view's used() gives them).
layout_counts counts_within(const sheet_layout& layout, const used_range& table);

}  // namespace tabrovia
