#pragma once
// The cells of one worksheet, decoded once and kept compact: 16 bytes a used cell, sorted by
// row then column, with an index of the rows that hold any. Texts are numbers into the
// shared-string table or into the sheet's own texts. Reading the rows in ascending order moves
// a reader's cursor along the row index, so a row without cells costs nothing and no search grows with
// the sheet; a cell is then found among at most 256 of its row.

#include <cstdint>
#include <vector>

#include "../cell_value.h"
#include "../sheet_facts.h"
#include "../huge_pages.h"
#include "../sheet_layout.h"
#include "../workbook.h"
#include "string_pool.h"

namespace tabrovia::xls {

class sheet_cells {
public:
    sheet_cells(const string_pool& shared_strings, date_system dates)
        : shared_strings_(&shared_strings), dates_(dates) {}

    // Adding cells, in any order; a cell added twice keeps its last value. Rows and columns
    // count from 0.
    // `elapsed`: a date shown as elapsed time (cell_value::elapsed).
    void add_number(std::uint32_t row, std::uint16_t col, cell_kind kind, double value,
                    bool elapsed = false);
    void add_error(std::uint32_t row, std::uint16_t col, std::uint8_t code);
    void add_shared_text(std::uint32_t row, std::uint16_t col, std::uint32_t index);
    // The text appended to own_texts().building() since the last add, as the cell's value.
    void add_own_text(std::uint32_t row, std::uint16_t col);
    string_pool& own_texts() { return own_texts_; }

    // The sheet's merged areas and hidden rows and columns, gathered as its records come.
    sheet_layout layout;

    // Sorts the cells and indexes the rows; call once, after the last add.
    void finish();

    // The bounding box of the used cells (A1 for a sheet without any), 1-based.
    used_range used() const { return used_; }

    // The value of the cell at a 0-based sheet row and column. `cursor` is the row entry where
    // the reader's last read stopped (0 at first): reading the rows in ascending order moves
    // it along. Readers with cursors of their own may read on threads of their own.
    cell_value at(std::uint32_t row, std::uint32_t col, std::size_t& cursor) const;

    // The facts of the used cells of 1-based sheet column `col` below sheet row `below_row`
    // (or of all its cells); null where it has none.
    std::optional<column_facts> facts_of_column(int col, int below_row) const {
        return facts_.of_column(col, below_row < used_.first_row);
    }

private:
    struct stored_cell {
        std::uint32_t row;
        std::uint16_t col;
        cell_kind kind;
        // text: 1 for the sheet's own texts; error: its code; date: 1 shown as elapsed time
        std::uint8_t aux;
        union {
            double number;
            std::uint32_t text;
        };
    };
    struct row_start {
        std::uint32_t row;
        std::uint32_t first_cell;
    };
    static_assert(sizeof(stored_cell) == 16);

    void add(const stored_cell& cell) { cells_.push_back(cell); }
    cell_value value_of(const stored_cell& c) const;

    const string_pool* shared_strings_;
    date_system dates_;
    string_pool own_texts_;
    huge_page_vector<stored_cell> cells_;  // tens of megabytes for a large sheet
    sheet_facts facts_;
    std::vector<row_start> rows_;  // one entry per row that holds cells, and an end sentinel
    used_range used_;
};

}  // namespace tabrovia::xls
