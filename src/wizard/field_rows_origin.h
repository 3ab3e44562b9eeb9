#pragma once
// What the field rows on step 2 were proposed from: the workbook, the sheet and whether its
// first row holds the names. While these stay the same, the rows the user edited are kept
// between the steps; a change of any of them proposes the rows afresh.

#include <string>

namespace tabrovia {

struct field_rows_origin {
    std::string workbook;  // empty: the rows come from no sheet (none yet, or a failed read)
    int sheet = -1;
    bool names_in_first_row = false;

    bool operator==(const field_rows_origin&) const = default;
};

}  // namespace tabrovia
