#include "key_values.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "../engines/sheet_error.h"

namespace tabrovia {

namespace {

// Enough places in the message to act on; the rest are counted.
constexpr std::size_t max_named = 10;

// A value as the message shows it: at most 40 bytes, cut on a character's first byte.
std::string shown(const std::string& value) {
    if (value.size() <= 40) return value;
    std::size_t keep = 40;
    while (keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80) --keep;
    return value.substr(0, keep) + "...";
}

bool row_has_data(workbook& book, int row, int cols) {
    for (int c = 1; c <= cols; ++c)
        if (book.cell(row, c).kind != cell_kind::empty) return true;
    return false;
}

}  // namespace

void check_key_values(workbook& book, const std::string& sheet, const used_range& range,
                      int first_row, int key_column, value_form form, bool empty_null,
                      const locale_format& loc, const std::string& key_name) {
    const auto place = [&](int row) {
        return sheet_place(sheet, range.first_row + row - 1, range.first_col + key_column - 1);
    };
    std::unordered_map<std::string, int> first_of;  // value -> the row it first came in
    std::vector<std::string> problems;
    std::size_t more = 0;
    const auto note = [&](std::string problem) {
        if (problems.size() < max_named) problems.push_back(std::move(problem));
        else ++more;
    };
    std::string value;
    for (int r = first_row; r <= range.rows; ++r) {
        if (!book.row_has_values(r)) continue;
        const cell_value v = book.cell(r, key_column);
        // Refused or written as NULL, an error value gives the row no key; it has no text to
        // compare either.
        if (v.kind == cell_kind::error) {
            note(place(r) + " holds an error value");
            continue;
        }
        value.clear();
        if (v.kind != cell_kind::empty) append_field_value(value, v, form, empty_null, loc);
        if (v.kind == cell_kind::empty || value == "NULL" || value == "''") {
            if (row_has_data(book, r, range.cols)) note(place(r) + " is empty");
            continue;
        }
        const auto [at, added] = first_of.emplace(value, r);
        if (!added) note(place(r) + " repeats the value " + shown(value) + " of " + place(at->second));
    }
    if (problems.empty()) return;
    std::string message = "The primary key " + key_name +
                          " needs a value in every row, each one different: ";
    for (std::size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
    if (more) message += "; and " + std::to_string(more) + " more";
    throw std::runtime_error(message + ". Nothing was written or sent");
}

}  // namespace tabrovia
