#include "sheet_store.h"

#include <algorithm>
#include <charconv>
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
    facts_.add(col, value, row_ == first_row);
    if (!kept_) return;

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
        } else if (!pool(value.text, 1, c)) {
            return;
        }
    } else if (!value.digits.empty()) {
        // The literal is pooled as a text is; its double is read back from it.
        if (!pool(value.digits, 3, c)) return;
    } else if (value.whole != 0) {
        c.whole = value.whole;
        c.extra = 2;
    } else {
        c.number = value.number;
        if (value.kind == cell_kind::error) c.extra = value.error_code;
        if (value.elapsed) c.extra = 4;
    }
    if (!row_open_) {
        rows_.push_back({row_, static_cast<std::uint32_t>(cells_.size())});
        row_open_ = true;
    }
    cells_.push_back(c);
    if (over_budget()) drop();
}

bool sheet_store::pool(std::string_view text, std::uint8_t extra, stored_cell& c) {
    if (pool_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        drop();
        return false;
    }
    c.extra = extra;
    c.text.begin = static_cast<std::uint32_t>(pool_.size());
    c.text.size = static_cast<std::uint32_t>(text.size());
    pool_.append(text);
    return true;
}

// What the cells fill counts: room made for them ahead is only taken as they fill it.
bool sheet_store::over_budget() const {
    return cells_.size() >= std::numeric_limits<std::uint32_t>::max() ||
           cells_.size() * sizeof(stored_cell) + rows_.size() * sizeof(stored_row) +
                   pool_.size() >
               budget(used_cells_);
}

void sheet_store::expect_xml(std::size_t xml_bytes) {
    // A stored cell is written in 16 bytes of XML or more ("<c><v>1</v></c>"), a row in 64 or
    // more with its cells; never more room than the budget's cap.
    constexpr std::size_t most_cells = part_limits::cell_store / sizeof(stored_cell);
    cells_.reserve(cells_.size() + std::min(xml_bytes / 16, most_cells));
    rows_.reserve(rows_.size() + std::min(xml_bytes / 64, most_cells));
}

void sheet_store::append(sheet_store& later) {
    facts_.append(later.facts_, first_row == 0);
    layout.append(std::move(later.layout));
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
    if (kept_ && (!later.kept_ || pool_.size() + later.pool_.size() >
                                      std::numeric_limits<std::uint32_t>::max()))
        drop();
    if (kept_) {
        const auto cell_base = static_cast<std::uint32_t>(cells_.size());
        const auto pool_base = static_cast<std::uint32_t>(pool_.size());
        for (const stored_row& r : later.rows_) rows_.push_back({r.row, r.first_cell + cell_base});
        for (stored_cell c : later.cells_) {
            if (pooled(c)) c.text.begin += pool_base;
            cells_.push_back(c);
        }
        pool_.append(later.pool_);
        if (over_budget()) drop();
    }
    later.clear();
}

void sheet_store::clear() {
    first_row = last_row = first_col = last_col = 0;
    kept_ = true;
    row_ = 0;
    row_open_ = false;
    used_cells_ = 0;
    rows_.clear();
    cells_.clear();
    pool_.clear();
    facts_.clear();
}

void sheet_store::drop() {
    kept_ = false;
    decltype(rows_)().swap(rows_);
    decltype(cells_)().swap(cells_);
    decltype(pool_)().swap(pool_);
}

cell_value sheet_store::value_of(const stored_cell& c) const {
    cell_value v;
    v.kind = c.kind;
    if (c.kind == cell_kind::text) {
        v.text = c.extra ? std::string_view(pool_).substr(c.text.begin, c.text.size)
                         : strings_->chars().substr(c.text.begin, c.text.size);
    } else if (pooled(c)) {
        v.digits = std::string_view(pool_).substr(c.text.begin, c.text.size);
        std::from_chars(v.digits.data(), v.digits.data() + v.digits.size(), v.number);
        v.dates = dates_;
    } else if (c.kind != cell_kind::error && c.extra == 2) {
        v.whole = c.whole;
        v.number = static_cast<double>(c.whole);
        v.dates = dates_;
    } else {
        v.number = c.number;
        v.dates = dates_;
        if (c.kind == cell_kind::error) v.error_code = c.extra;
        v.elapsed = c.kind == cell_kind::date && c.extra == 4;
    }
    return v;
}

}  // namespace tabrovia::xlsx
