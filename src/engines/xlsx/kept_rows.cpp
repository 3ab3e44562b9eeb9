/*
 * Serves cells by replaying one stored row at a time into row_ and answering from there. Rows and
 * columns asked for count from the used range's corner, while the store goes by sheet rows.
 */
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
    // Reading a row cell by cell replays it once.
    if (sheet_row == held_row_) return;
    row_.clear();
    // cursor_ is kept from one replay to the next.
    store_.replay(sheet_row, cursor_,
                  [this](int col, const cell_value& value) { row_.put(col, value, std::string::npos); });
    held_row_ = sheet_row;
}

cell_value kept_rows::cell(int row, int col) {
    if (row < 1 || col < 1 || row > used_.rows || col > used_.cols) return {};
    // With first_row 5, row 1 is sheet row 5.
    seek(used_.first_row + row - 1);
    return row_.value(col);
}

void kept_rows::row_values(int row, std::span<cell_value> values) {
    if (row < 1 || row > used_.rows) {
        // Overwrites all the values, so a reused span keeps nothing of an earlier row.
        std::fill(values.begin(), values.end(), cell_value{});
        return;
    }
    seek(used_.first_row + row - 1);
    row_.copy_to(values);
}

bool kept_rows::row_has_values(int row) {
    if (row < 1 || row > used_.rows) return false;
    seek(used_.first_row + row - 1);
    return row_.values() > 0;
}

}  // namespace tabrovia::xlsx
