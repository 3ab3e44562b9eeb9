#include "kept_rows.h"

#include <algorithm>
#include <stdexcept>

namespace tabrovia::xlsx {

kept_rows::kept_rows(const sheet_store& store, const used_range& used,
                     const std::vector<std::string>& names, int sheet, std::string path)
    : store_(store), used_(used), names_(names), sheet_(sheet), path_(std::move(path)),
      row_(used) {}

void kept_rows::activate(int index) {
    if (index != sheet_)
        throw std::logic_error("\"" + path_ + "\": a second reader reads one worksheet only");
}

void kept_rows::seek(int sheet_row) {
    if (sheet_row == held_row_) return;
    row_.clear();
    store_.replay(sheet_row, cursor_,
                  [this](int col, const cell_value& value) { row_.put(col, value, std::string::npos); });
    held_row_ = sheet_row;
}

cell_value kept_rows::cell(int row, int col) {
    if (row < 1 || col < 1 || row > used_.rows || col > used_.cols) return {};
    seek(used_.first_row + row - 1);
    return row_.value(col);
}

void kept_rows::row_values(int row, std::span<cell_value> values) {
    std::size_t held = 0;
    if (row >= 1 && row <= used_.rows) {
        seek(used_.first_row + row - 1);
        held = std::min(values.size(), static_cast<std::size_t>(used_.cols));
        for (std::size_t i = 0; i < held; ++i) values[i] = row_.value(static_cast<int>(i) + 1);
    }
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(held), values.end(), cell_value{});
}

bool kept_rows::row_has_values(int row) {
    if (row < 1 || row > used_.rows) return false;
    seek(used_.first_row + row - 1);
    return row_.values() > 0;
}

}  // namespace tabrovia::xlsx
