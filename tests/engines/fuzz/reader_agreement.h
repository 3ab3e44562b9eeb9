#pragma once
// What the fuzz targets ask of an active worksheet beyond reading it: a second reader hands
// out the very cells the workbook's own does, a row read whole holds the cells read one by
// one, and the facts kept of each column cover every cell of it, as the value check relies
// on. A difference traps.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engines/workbook.h"

namespace tabrovia::fuzzing {

inline bool same_cell(const cell_value& a, const cell_value& b) {
    return a.kind == b.kind && a.error_code == b.error_code && a.text == b.text &&
           a.whole == b.whole && std::memcmp(&a.number, &b.number, sizeof a.number) == 0;
}

inline bool covered(const column_facts& f, const cell_value& v) {
    if (v.kind == cell_kind::empty) return true;
    if (!f.has(v.kind)) return false;
    if (v.kind == cell_kind::text) return v.text.size() <= f.longest_text;
    if (v.kind == cell_kind::error) return true;
    if (!std::isfinite(v.number)) return f.infinite;
    if (v.whole != 0 && !f.wholes) return false;
    if (v.number != std::trunc(v.number) && !f.fractions) return false;
    return f.infinite || (f.least <= v.number && v.number <= f.greatest);
}

// Checks the active worksheet of `book` when its used range holds at most `most_cells` cells.
inline void check_reader_agreement(workbook& book, long most_cells) {
    const used_range u = book.used();
    if (static_cast<long>(u.rows) * u.cols > most_cells) return;
    const std::unique_ptr<workbook> second = book.second_reader();
    // One column past the used range, which reads empty.
    std::vector<cell_value> whole(static_cast<std::size_t>(u.cols) + 1);
    std::vector<cell_value> second_whole(whole.size());
    for (int row = 1; row <= u.rows; ++row) {
        if (second) second->row_values(row, second_whole);
        for (int col = 1; col <= u.cols + 1; ++col) {
            const cell_value v = book.cell(row, col);
            if (second && !same_cell(v, second_whole[static_cast<std::size_t>(col - 1)])) __builtin_trap();
        }
        book.row_values(row, whole);
        for (int col = 1; col <= u.cols + 1; ++col)
            if (!same_cell(book.cell(row, col), whole[static_cast<std::size_t>(col - 1)])) __builtin_trap();
        for (int col = 1; col <= u.cols; ++col) {
            const cell_value v = book.cell(row, col);
            if (second && !same_cell(v, second->cell(row, col))) __builtin_trap();
            const std::optional<column_facts> facts = book.facts_of_column(u.first_col + col - 1, 0);
            if (facts && !covered(*facts, v)) __builtin_trap();
            const std::optional<column_facts> below =
                book.facts_of_column(u.first_col + col - 1, u.first_row);
            if (row > 1 && below && !covered(*below, v)) __builtin_trap();
        }
    }
}

}  // namespace tabrovia::fuzzing
