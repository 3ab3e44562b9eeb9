#include "key_values.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "../engines/sheet_error.h"
#include "key_form.h"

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
                      int first_row, int key_column, const field_row& field,
                      std::string_view collation, bool empty_null, const locale_format& loc) {
    const auto place = [&](int row) {
        return sheet_place(sheet, range.first_row + row - 1, book.sheet_column(range, key_column));
    };
    const value_form form = form_of_field_type(field.type);
    const key_form compared(field, collation);
    // The first row of each value, and where its text stands in `first_values`: one string
    // for them all, not one a row.
    struct first_seen {
        int row;
        std::size_t at, size;
    };
    std::string first_values;
    // By the value's form as the server compares it, not by its text.
    std::unordered_map<std::string, first_seen> first_of;
    first_of.reserve(static_cast<std::size_t>(std::max(range.rows - first_row + 1, 0)));
    std::vector<std::string> problems;
    std::size_t more = 0;
    const auto note = [&](std::string problem) {
        if (problems.size() < max_named) problems.push_back(std::move(problem));
        else ++more;
    };
    std::string value;
    std::string key;
    for (int r = first_row; r <= range.rows; ++r) {
        if (!book.row_has_values(r)) continue;
        const cell_value v = book.cell(r, key_column);
        if (v.kind == cell_kind::error) {
            // NULL where error cells become NULL, and no text otherwise: neither is a key.
            note(place(r) + " holds an error value");
            continue;
        }
        value.clear();
        if (v.kind != cell_kind::empty) append_field_value(value, v, form, empty_null, loc);
        if (v.kind == cell_kind::empty || value == "NULL" || value == "''") {
            if (row_has_data(book, r, range.cols)) note(place(r) + " is empty");
            continue;
        }
        compared.of(key, value);
        const auto [at, added] =
            first_of.try_emplace(key, first_seen{r, first_values.size(), value.size()});
        if (added) {
            first_values += value;
            continue;
        }
        const std::string first = first_values.substr(at->second.at, at->second.size);
        if (first == value)
            note(place(r) + " repeats the value " + shown(value) + " of " + place(at->second.row));
        else
            note(place(r) + " holds " + shown(value) + ", which the key holds equal to " +
                 shown(first) + " of " + place(at->second.row));
    }
    if (problems.empty()) return;
    std::string message = "The primary key " + field.name +
                          " needs a value in every row, each one different: ";
    for (std::size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
    if (more) message += "; and " + std::to_string(more) + " more";
    throw std::runtime_error(message + ". Nothing was written or sent");
}

}  // namespace tabrovia
