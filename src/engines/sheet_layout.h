#pragma once
// What a worksheet's layout does to the cells beside their values: areas merged into one cell
// (only the top-left cell holds the value), and rows and columns the spreadsheet hides. All
// counted on the sheet, 1-based, as the spreadsheet shows them.

#include <algorithm>
#include <vector>

namespace tabrovia {

struct cell_area {
    int first_row = 1;
    int first_col = 1;
    int last_row = 1;
    int last_col = 1;
};

// Sheet columns first_col to last_col, 1-based.
struct column_span {
    int first_col = 1;
    int last_col = 1;
};

enum class sheet_visibility { visible, hidden, very_hidden };

struct sheet_layout {
    std::vector<cell_area> merged;
    std::vector<int> hidden_rows;          // ascending
    std::vector<column_span> hidden_cols;  // as the sheet lists them: spans, not every column

    bool row_hidden(int row) const {
        return std::binary_search(hidden_rows.begin(), hidden_rows.end(), row);
    }
    bool col_hidden(int col) const {
        return std::any_of(hidden_cols.begin(), hidden_cols.end(), [col](const column_span& s) {
            return s.first_col <= col && col <= s.last_col;
        });
    }

    // Takes in the layout of a later part of the same sheet (rows that come after these).
    void append(sheet_layout&& later) {
        merged.insert(merged.end(), later.merged.begin(), later.merged.end());
        hidden_rows.insert(hidden_rows.end(), later.hidden_rows.begin(), later.hidden_rows.end());
        hidden_cols.insert(hidden_cols.end(), later.hidden_cols.begin(), later.hidden_cols.end());
        later = {};
    }
};

}  // namespace tabrovia
