#include "sheet_store.h"

#include <algorithm>
#include <limits>

#include "part_limits.h"

namespace tabrovia::xlsx {

namespace {

// The kept cells may take this much besides the rest of the reader: well inside 64 bytes a
// used cell, with room for a small sheet's long texts, and never more than a fixed cap.
std::size_t budget(std::size_t used_cells) {
    return std::min((std::size_t{16} << 20) + 40 * used_cells, part_limits::cell_store);
}

}  // namespace

void sheet_store::row_started(int row) {
    row_ = row;
    row_open_ = false;
}

void sheet_store::cell(int col, const cell_value& value, std::size_t row_text_begin) {
    if (value.kind == cell_kind::empty) return;
    ++used_cells_;
    if (first_row == 0) {
        first_row = row_;
        first_col = last_col = col;
    }
    last_row = row_;
    first_col = std::min(first_col, col);
    last_col = std::max(last_col, col);
    if (!kept_) return;

    segment& s = segments_.back();
    stored_cell c;
    c.col = static_cast<std::uint16_t>(col - 1);
    c.kind = value.kind;
    c.extra = 0;
    if (value.kind == cell_kind::text) {
        // Texts of the shared-string table are kept as their place in it, the others
        // copied to the pool.
        if (row_text_begin == std::string::npos) {
            c.text.begin = static_cast<std::uint32_t>(value.text.data() - strings_->chars().data());
            c.text.size = static_cast<std::uint32_t>(value.text.size());
        } else {
            if (s.pool.size() + value.text.size() > std::numeric_limits<std::uint32_t>::max()) {
                drop();
                return;
            }
            c.extra = 1;
            c.text.begin = static_cast<std::uint32_t>(s.pool.size());
            c.text.size = static_cast<std::uint32_t>(value.text.size());
            s.pool.append(value.text);
        }
    } else {
        c.number = value.number;
        if (value.kind == cell_kind::error) c.extra = value.error_code;
    }
    if (!row_open_) {
        s.rows.push_back({row_, static_cast<std::uint32_t>(s.cells.size())});
        row_open_ = true;
    }
    s.cells.push_back(c);
    if (over_budget()) drop();
}

bool sheet_store::over_budget() const {
    return segments_.back().cells.size() >= std::numeric_limits<std::uint32_t>::max() ||
           earlier_bytes_ + segments_.back().bytes() > budget(used_cells_);
}

void sheet_store::append(sheet_store&& later) {
    used_cells_ += later.used_cells_;
    if (later.first_row != 0) {
        if (first_row == 0) {
            first_row = later.first_row;
            first_col = later.first_col;
            last_col = later.last_col;
        }
        last_row = later.last_row;
        first_col = std::min(first_col, later.first_col);
        last_col = std::max(last_col, later.last_col);
    }
    if (!kept_) return;
    if (!later.kept_) {
        drop();
        return;
    }
    for (segment& s : later.segments_) {
        if (s.cells.empty()) continue;
        earlier_bytes_ += segments_.back().bytes();
        segments_.push_back(std::move(s));
    }
    later.drop();
    // Cells that come after this go to an entry of their own.
    row_open_ = false;
    if (over_budget()) drop();
}

void sheet_store::expect_xml(std::size_t xml_bytes) {
    // A stored cell is written in 16 bytes of XML or more ("<c><v>1</v></c>"), a row in 64 or
    // more with its cells.
    segment& s = segments_.back();
    s.cells.reserve(s.cells.size() + xml_bytes / 16);
    s.rows.reserve(s.rows.size() + xml_bytes / 64);
}

void sheet_store::drop() {
    kept_ = false;
    segments_.assign(1, segment{});
    earlier_bytes_ = 0;
    cursor_segment_ = cursor_ = 0;
}

bool sheet_store::find(int row) {
    const segment* s = &segments_[cursor_segment_];
    if (cursor_ < s->rows.size() && s->rows[cursor_].row == row) return true;
    // Reading in ascending order finds the row next to the last one; any other order
    // searches.
    if (cursor_ + 1 < s->rows.size() && s->rows[cursor_ + 1].row == row) {
        ++cursor_;
        return true;
    }
    const auto below = [](const stored_row& r, int n) { return r.row < n; };
    for (std::size_t k = 0; k < segments_.size(); ++k) {
        const std::vector<stored_row>& rows = segments_[k].rows;
        if (rows.empty() || rows.back().row < row) continue;
        const auto at = std::lower_bound(rows.begin(), rows.end(), row, below);
        if (at->row != row) return false;
        cursor_segment_ = k;
        cursor_ = static_cast<std::size_t>(at - rows.begin());
        return true;
    }
    return false;
}

cell_value sheet_store::value_of(const segment& s, const stored_cell& c) const {
    cell_value v;
    v.kind = c.kind;
    if (c.kind == cell_kind::text) {
        v.text = c.extra ? std::string_view(s.pool).substr(c.text.begin, c.text.size)
                         : strings_->chars().substr(c.text.begin, c.text.size);
    } else {
        v.number = c.number;
        v.dates = dates_;
        if (c.kind == cell_kind::error) v.error_code = c.extra;
    }
    return v;
}

}  // namespace tabrovia::xlsx
