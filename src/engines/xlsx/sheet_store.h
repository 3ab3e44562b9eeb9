#pragma once
// The first pass over a worksheet part: finds the bounding box of the used cells and, while
// they fit a memory budget, keeps them in compact form (16 bytes a cell, texts outside the
// shared-string table in one pool), so that reading the sheet needs no second pass over its
// XML. A sheet too large for the budget is read by streaming its part again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../cell_value.h"
#include "../sheet_facts.h"
#include "../sheet_layout.h"
#include "../huge_pages.h"
#include "sheet_cells.h"

namespace tabrovia::xlsx {

class sheet_store final : public cell_sink {
public:
    sheet_store(const shared_strings& strings, date_system dates)
        : strings_(&strings), dates_(dates) {}

    // The bounding box of the used cells, in sheet rows and columns; first_row is 0 when no
    // cell is used.
    int first_row = 0, last_row = 0, first_col = 0, last_col = 0;

    // The merged areas and hidden rows and columns, kept whether the cells are or not.
    sheet_layout layout;

    // Whether every used cell was kept.
    bool kept() const { return kept_; }

    // The facts of the used cells of sheet column `col` (1-based) below sheet row `below_row`
    // (or of all of them), kept or not; null where the column has none.
    std::optional<column_facts> facts_of_column(int col, int below_row) const {
        std::optional<column_facts> facts = facts_.of_column(col, below_row < first_row);
        // The date system as value_of() hands the cells out, whatever the decoder set.
        if (facts) facts->dates = dates_;
        return facts;
    }

    // Calls `put(col, value)` for every kept cell of sheet row `row`; false when the row holds
    // none. `cursor` is where the reader's last replay found its row (0 at first): rows are
    // found fastest in ascending order. Readers with cursors of their own may replay on
    // threads of their own.
    template <class Put>
    bool replay(int row, std::size_t& cursor, Put&& put) const;

    void row_started(int row) override;
    void cell(int col, const cell_value& value, std::size_t row_text_begin) override;
    void row_ended(int) override {}

    // Adds the cells of `later`, a store of rows that all come after this one's, as if they
    // had come here, and leaves `later` empty, its memory kept to be filled again.
    void append(sheet_store& later);

    // Makes room for the cells of `xml_bytes` bytes of sheet XML at once, rather than growing
    // by copies as they come. Memory is only taken as the cells fill it.
    void expect_xml(std::size_t xml_bytes);

private:
    struct stored_cell {
        union {
            double number;
            std::int64_t whole;  // with extra 2: a number's exact integer (cell_value::whole)
            struct {
                std::uint32_t begin;  // offset into the shared strings' characters or the pool
                std::uint32_t size;
            } text;
        };
        std::uint16_t col;  // 0-based sheet column
        cell_kind kind;
        // error code, 1 for a pooled text, 2 for a number's whole, 3 for a number's pooled
        // literal (cell_value::digits), 4 for a date shown as elapsed time
        std::uint8_t extra;
    };
    static_assert(sizeof(stored_cell) == 16);

    // Whether `c`'s text lies in the pool: a text's or a number's literal.
    static bool pooled(const stored_cell& c) {
        return c.kind == cell_kind::text ? c.extra == 1 : c.kind != cell_kind::error && c.extra == 3;
    }

    struct stored_row {
        int row;
        std::uint32_t first_cell;
    };

    // Copies `text` to the pool as `c`'s, marked `extra`; false, with every cell dropped, when
    // the pool can't take it.
    bool pool(std::string_view text, std::uint8_t extra, stored_cell& c);
    bool over_budget() const;
    void drop();
    void clear();
    cell_value value_of(const stored_cell& c) const;

    const shared_strings* strings_;
    date_system dates_;
    bool kept_ = true;
    int row_ = 0;
    bool row_open_ = false;  // the current row has a stored_row entry
    std::size_t used_cells_ = 0;
    // On huge pages: a large sheet's cells take tens of megabytes.
    huge_page_vector<stored_row> rows_;
    huge_page_vector<stored_cell> cells_;
    huge_page_string pool_;
    sheet_facts facts_;
};

template <class Put>
bool sheet_store::replay(int row, std::size_t& cursor, Put&& put) const {
    if (rows_.empty()) return false;
    if (cursor >= rows_.size() || rows_[cursor].row != row) {
        // Reading in ascending order finds the row next to the last one; any other order
        // searches.
        if (cursor + 1 < rows_.size() && rows_[cursor + 1].row == row) {
            ++cursor;
        } else {
            const auto at = std::lower_bound(rows_.begin(), rows_.end(), row,
                                             [](const stored_row& r, int n) { return r.row < n; });
            if (at == rows_.end() || at->row != row) return false;
            cursor = static_cast<std::size_t>(at - rows_.begin());
        }
    }
    const std::size_t end =
        cursor + 1 < rows_.size() ? rows_[cursor + 1].first_cell : cells_.size();
    for (std::size_t i = rows_[cursor].first_cell; i < end; ++i)
        put(static_cast<int>(cells_[i].col) + 1, value_of(cells_[i]));
    return true;
}

}  // namespace tabrovia::xlsx
