#pragma once
// A1-style cell references of a worksheet ("B7", "XFD1048576").

#include <string>
#include <string_view>

namespace tabrovia::xlsx {

inline constexpr int max_sheet_rows = 1048576;
inline constexpr int max_sheet_columns = 16384;  // XFD

struct cell_position {
    int row = 0;
    int col = 0;
};

// The position `ref` names; row 0 and col 0 when it is no A1 reference inside the sheet's
// bounds (a column past XFD or a row past 1048576 included).
cell_position parse_cell_reference(std::string_view ref);

}  // namespace tabrovia::xlsx
