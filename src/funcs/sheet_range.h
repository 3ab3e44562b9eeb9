#pragma once
// The part of a worksheet that holds the table, when it is not the whole used range: a
// rectangle such as B4:E104, counted as the spreadsheet shows it (1-based from A1). Reports
// carry a title above the header and totals below the data; a range leaves them out. Every
// reader of the table (the field rows, the type proposal, the export runs) sees the range as
// the sheet's used range, so none of them needs to know of it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../engines/workbook.h"

namespace tabrovia {

struct sheet_range {
    int first_row = 1;
    int first_col = 1;
    // 0: to the used range's last row or column.
    int last_row = 0;
    int last_col = 0;

    // The range as it was given: "B4:E104", "B4:E" or "B4".
    std::string text() const;
};

// Reads "B4:E104", "B4:E" (to the last used row) or "B4" (to the used range's last column and
// row); letters in either case. Throws std::invalid_argument with a message that names the
// text when it is empty, malformed, past the sheet's bounds or reversed.
sheet_range parse_sheet_range(std::string_view text);

// Where the table of `range` lies on a sheet whose used range is `used`: from the range's
// first cell, as given, to its last cell or the used range's last, whichever comes first
// (beyond the used range every cell is empty). Empty when the range holds no used cell.
std::optional<used_range> clip_to_range(const used_range& used, const sheet_range& range);

// `book`, whose active worksheet shows only the cells of `range`: its used range is the
// clipped one, and cell(1, 1) is the range's first cell. A range without any used cell shows
// as a worksheet without one: a single empty cell at the range's start. `book` itself when
// there is no range.
std::shared_ptr<workbook> within_range(std::shared_ptr<workbook> book,
                                       const std::optional<sheet_range>& range);

}  // namespace tabrovia
