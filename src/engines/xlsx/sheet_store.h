#pragma once
// The first pass over a worksheet part: finds the bounding box of the used cells and, while
// they fit a memory budget, keeps them in compact form (16 bytes a cell, texts outside the
// shared-string table in a pool), so that reading the sheet needs no second pass over its
// XML. A sheet too large for the budget is read by streaming its part again. The cells of
// a sheet read in pieces stay in the pieces' own buffers, one segment a piece: gathering
// them copies nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../cell_value.h"
#include "sheet_cells.h"

namespace tabrovia::xlsx {

class sheet_store final : public cell_sink {
public:
    sheet_store(const shared_strings& strings, date_system dates)
        : strings_(&strings), dates_(dates) {}

    // The bounding box of the used cells, in sheet rows and columns; first_row is 0 when no
    // cell is used.
    int first_row = 0, last_row = 0, first_col = 0, last_col = 0;

    // Whether every used cell was kept.
    bool kept() const { return kept_; }

    // Calls `put(col, value)` for every kept cell of sheet row `row`; false when the row holds
    // none. Rows are found fastest in ascending order.
    template <class Put>
    bool replay(int row, Put&& put);

    void row_started(int row) override;
    void cell(int col, const cell_value& value, std::size_t row_text_begin) override;
    void row_ended(int) override {}

    // Adds the cells of `later`, a store of rows that all come after this one's, as if they
    // had come here.
    void append(sheet_store&& later);

    // Makes room for the cells of `xml_bytes` bytes of sheet XML at once, rather than growing
    // by copies as they come. Memory is only taken as the cells fill it.
    void expect_xml(std::size_t xml_bytes);

private:
    struct stored_cell {
        union {
            double number;
            struct {
                std::uint32_t begin;  // offset into the shared strings' characters or the pool
                std::uint32_t size;
            } text;
        };
        std::uint16_t col;  // 0-based sheet column
        cell_kind kind;
        std::uint8_t extra;  // error code, or 1 for a pooled text
    };
    static_assert(sizeof(stored_cell) == 16);

    struct stored_row {
        int row;
        std::uint32_t first_cell;
    };

    // The cells of a stretch of rows, with the texts they don't find in the shared strings.
    struct segment {
        std::vector<stored_row> rows;
        std::vector<stored_cell> cells;
        std::string pool;

        // What the cells hold: room made for them ahead is only taken as they fill it.
        std::size_t bytes() const {
            return cells.size() * sizeof(stored_cell) + rows.size() * sizeof(stored_row) +
                   pool.size();
        }
        // The cells of row entry `i`.
        std::size_t end_of_row(std::size_t i) const {
            return i + 1 < rows.size() ? rows[i + 1].first_cell : cells.size();
        }
    };

    bool over_budget() const;
    void drop();
    cell_value value_of(const segment& s, const stored_cell& c) const;
    // Points the cursor at the entry of `row`; false when no segment holds it.
    bool find(int row);

    const shared_strings* strings_;
    date_system dates_;
    bool kept_ = true;
    int row_ = 0;
    bool row_open_ = false;  // the current row has a stored_row entry
    std::size_t used_cells_ = 0;
    std::vector<segment> segments_ = std::vector<segment>(1);  // in row order; cells go to the last
    std::size_t earlier_bytes_ = 0;  // what the segments before the last take
    // The row entry of the last replay: its segment, and its place there.
    std::size_t cursor_segment_ = 0, cursor_ = 0;
};

template <class Put>
bool sheet_store::replay(int row, Put&& put) {
    if (!find(row)) return false;
    const segment& s = segments_[cursor_segment_];
    for (std::size_t i = s.rows[cursor_].first_cell, end = s.end_of_row(cursor_); i < end; ++i)
        put(static_cast<int>(s.cells[i].col) + 1, value_of(s, s.cells[i]));
    return true;
}

}  // namespace tabrovia::xlsx
