#pragma once
// What the field rows on step 2 were proposed from: the workbook as it was on disk, the sheet
// and whether its first row holds the names. While these stay the same, the rows the user
// edited are kept between the steps; a change of any of them proposes the rows afresh.

#include <cstdint>
#include <string>

namespace tabrovia {

struct field_rows_origin {
    std::string workbook;  // empty: the rows come from no sheet (none yet, or a failed read)
    std::int64_t size = -1;
    std::int64_t modified = -1;  // ms since the epoch
    int sheet = -1;
    bool names_in_first_row = false;

    // The origin of rows proposed from `workbook` as it is now.
    static field_rows_origin of(const std::string& workbook, int sheet, bool names_in_first_row);

    bool operator==(const field_rows_origin&) const = default;
};

}  // namespace tabrovia
