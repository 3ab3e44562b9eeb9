#pragma once
// One sheet row's cells by used-range column, as a reader holds the row it last read. Filled
// from the kept cells or from the part's stream, and emptied slot by slot, so that a wide row
// with few cells costs what it holds.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "../cell_value.h"
#include "../workbook.h"

namespace tabrovia::xlsx {

class row_slots {
public:
    explicit row_slots(const used_range& used) : used_(used) {
        slots_.resize(static_cast<std::size_t>(used.cols));
        touched_.reserve(slots_.size());
    }

    void clear() {
        for (const int i : touched_) slots_[static_cast<std::size_t>(i)] = slot{};
        touched_.clear();
        values_ = 0;
    }

    // The cell of sheet column `col`; outside the used range it is passed over. A text that
    // lives in the stream's row buffer comes with its place there (`row_text_begin`), else npos.
    void put(int col, const cell_value& value, std::size_t row_text_begin) {
        if (value.kind == cell_kind::empty) return;
        const int i = col - used_.first_col;
        if (i < 0 || i >= used_.cols) return;
        slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.value.kind == cell_kind::empty) {
            touched_.push_back(i);
            ++values_;
        }
        s.value = value;
        s.row_text_begin = row_text_begin;
    }

    // The value of used-range column `col` (1-based, within the range), and where its text
    // begins in the stream's row buffer (npos where it does not live there).
    const cell_value& value(int col) const { return slots_[static_cast<std::size_t>(col - 1)].value; }
    std::size_t row_text_begin(int col) const {
        return slots_[static_cast<std::size_t>(col - 1)].row_text_begin;
    }

    // How many cells of the row hold a value.
    int values() const { return values_; }

    // The values of used-range columns 1 to values.size(), empty past the used range.
    void copy_to(std::span<cell_value> values) const {
        const std::size_t held = std::min(values.size(), slots_.size());
        for (std::size_t i = 0; i < held; ++i) values[i] = slots_[i].value;
        std::fill(values.begin() + static_cast<std::ptrdiff_t>(held), values.end(), cell_value{});
    }

private:
    struct slot {
        cell_value value;
        std::size_t row_text_begin = std::string::npos;
    };

    used_range used_;
    std::vector<slot> slots_;
    std::vector<int> touched_;
    int values_ = 0;
};

}  // namespace tabrovia::xlsx
