/*
 * Holds the cells of one sheet in compact form and answers lookups by row and column. The add
 * functions come first, in whatever order the records arrive; finish() then sorts if needed, drops
 * repeated cells and builds the row index and the used range; at() relies on that index, so it may
 * be called only afterwards. Cells keep text as an index, and value_of() turns a stored cell into
 * the value that callers see.
 */
#include "sheet_cells.h"

#include <algorithm>

namespace tabrovia::xls {

void sheet_cells::add_number(std::uint32_t row, std::uint16_t col, cell_kind kind, double value,
                             bool elapsed) {
    // The fourth field, aux, depends on the kind: the elapsed flag here, the code in add_error(),
    // and for a text 1 if its index is into own_texts_ or 0 if into the shared strings. value_of()
    // must read it the same way.
    stored_cell cell{row, col, kind, static_cast<std::uint8_t>(elapsed), {}};
    cell.number = value;
    add(cell);
}

void sheet_cells::add_error(std::uint32_t row, std::uint16_t col, std::uint8_t code) {
    stored_cell cell{row, col, cell_kind::error, code, {}};
    cell.number = 0;
    add(cell);
}

void sheet_cells::add_shared_text(std::uint32_t row, std::uint16_t col, std::uint32_t index) {
    // A text of zero length is no value: the cell is empty.
    if ((*shared_strings_)[index].empty()) return;
    stored_cell cell{row, col, cell_kind::text, 0, {}};
    cell.text = index;
    add(cell);
}

// The text has been built in own_texts_ beforehand; finish() there closes it and gives the index
// to store.
void sheet_cells::add_own_text(std::uint32_t row, std::uint16_t col) {
    if (own_texts_.building_size() == 0) return;  // a text of zero length leaves the cell empty
    stored_cell cell{row, col, cell_kind::text, 1, {}};
    cell.text = own_texts_.finish();
    add(cell);
}

void sheet_cells::finish() {
    auto before = [](const stored_cell& a, const stored_cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    };
    // Excel writes the cells in order; other writers may not, or may write a cell twice.
    if (std::adjacent_find(cells_.begin(), cells_.end(), [&](const auto& a, const auto& b) {
            return !before(a, b);
        }) != cells_.end()) {
        // The stable sort keeps repeats in the order written, and running unique from the back
        // keeps the last of them, gathered at the end of the vector. A1=5, B1=7, A1=9 sorts to
        // A1=5, A1=9, B1=7, and erasing up to base() leaves A1=9, B1=7.
        std::stable_sort(cells_.begin(), cells_.end(), before);
        auto last_of_each = std::unique(cells_.rbegin(), cells_.rend(), [](const auto& a, const auto& b) {
            return a.row == b.row && a.col == b.col;
        });
        cells_.erase(cells_.begin(), last_of_each.base());
    }
    cells_.shrink_to_fit();

    rows_.clear();
    facts_.clear();
    // The order is by row first, so the outermost columns need a scan of all cells, while the
    // first and last rows can be read off the two ends.
    std::uint32_t first_col = UINT32_MAX, last_col = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (rows_.empty() || rows_.back().row != cells_[i].row)
            rows_.push_back({cells_[i].row, static_cast<std::uint32_t>(i)});
        first_col = std::min<std::uint32_t>(first_col, cells_[i].col);
        last_col = std::max<std::uint32_t>(last_col, cells_[i].col);
        facts_.add(cells_[i].col + 1, value_of(cells_[i]), cells_[i].row == cells_.front().row);
    }
    used_ = used_range{};
    if (!cells_.empty()) {
        // Stored positions count from 0 and the used range from 1: rows 2 to 5 give first_row 3
        // and rows 4.
        used_.first_row = static_cast<int>(cells_.front().row) + 1;
        used_.first_col = static_cast<int>(first_col) + 1;
        used_.rows = static_cast<int>(cells_.back().row - cells_.front().row) + 1;
        used_.cols = static_cast<int>(last_col - first_col) + 1;
    }
    // The sentinel's first_cell closes the last row, so at() can take the next entry's first_cell
    // as the end of any row.
    rows_.push_back({UINT32_MAX, static_cast<std::uint32_t>(cells_.size())});
}

// `cursor` is the caller's place in rows_, kept between calls, and must not exceed the number of
// rows. With rows 2, 5 and 9 and cursor 0, asking for row 3 moves it to 1, the entry for row 5,
// and returns an empty value; rows 4 and 5 then need no search.
cell_value sheet_cells::at(std::uint32_t row, std::uint32_t col, std::size_t& cursor) const {
    const std::size_t count = rows_.size() - 1;  // without the sentinel
    // Is entry i the first row entry at or after `row`?
    auto stops_at = [&](std::size_t i) {
        return (i == 0 || rows_[i - 1].row < row) && (i == count || rows_[i].row >= row);
    };
    if (!stops_at(cursor)) {
        if (cursor < count && stops_at(cursor + 1)) {
            ++cursor;  // the next row: the path of a read from top to bottom
        } else {
            cursor = static_cast<std::size_t>(
                std::lower_bound(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count),
                                 row, [](const row_start& r, std::uint32_t n) { return r.row < n; }) -
                rows_.begin());
        }
    }
    if (cursor == count || rows_[cursor].row != row) return {};

    const auto first = cells_.begin() + rows_[cursor].first_cell;
    const auto last = cells_.begin() + rows_[cursor + 1].first_cell;
    const auto it = std::lower_bound(first, last, col, [](const stored_cell& c, std::uint32_t n) {
        return c.col < n;
    });
    if (it == last || it->col != col) return {};

    return value_of(*it);
}

cell_value sheet_cells::value_of(const stored_cell& c) const {
    switch (c.kind) {
    case cell_kind::text:
        return cell_value::make_text(c.aux ? own_texts_[c.text] : (*shared_strings_)[c.text]);
    case cell_kind::error: {
        cell_value v;
        v.kind = cell_kind::error;
        v.error_code = c.aux;
        return v;
    }
    default: {
        cell_value v = cell_value::make_number(c.kind, c.number);
        // dates_ is one setting for all the cells here, so it is added on reading instead of being
        // stored in each.
        v.dates = dates_;
        v.elapsed = c.aux != 0;
        return v;
    }
    }
}

}  // namespace tabrovia::xls
