/*
 * Reads letters as a base-26 column, then digits as a row, and gives 0, 0 unless both are present,
 * in bounds and nothing follows.
 */
#include "cell_reference.h"

namespace tabrovia::xlsx {

cell_position parse_cell_reference(std::string_view ref) {
    std::size_t i = 0;
    int col = 0;
    for (; i < ref.size() && i < 4; ++i) {
        const char c = ref[i];
        // A counts as 1, not 0, so "AB" gives 1 * 26 + 2 = 28.
        if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') col = col * 26 + (c - 'a' + 1);
        else break;
    }
    int row = 0;
    const std::size_t digits = i;
    for (; i < ref.size() && i - digits < 8; ++i) {
        const char c = ref[i];
        if (c < '0' || c > '9') break;
        row = row * 10 + (c - '0');
    }
    if (i != ref.size() || digits == 0 || i == digits || col > max_sheet_columns || row < 1 ||
        row > max_sheet_rows)
        return {};
    return {row, col};
}

}  // namespace tabrovia::xlsx
