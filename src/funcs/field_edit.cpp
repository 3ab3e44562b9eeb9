#include "field_edit.h"

#include <stdexcept>

#include "field_names.h"
#include "myfuns.h"
#include "whole_number.h"

namespace tabrovia {

namespace {

struct type_default {
    std::string_view type;
    std::string_view length;
};

constexpr std::array<type_default, 8> type_defaults = {{
    {"VARCHAR", "255"},
    {"INT", "11"},
    {"CHAR", "50"},
    {"TINYINT", "4"},
    {"SMALLINT", "6"},
    {"MEDIUMINT", "9"},
    {"BIGINT", "20"},
    {"YEAR", "4"},
}};

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Blanks are the characters up to U+0020; in UTF-8 they are single bytes of the same value.
void trim_in_place(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && is_blank(text[begin])) ++begin;
    text.erase(end);
    text.erase(0, begin);
}

// "P" or "P,S", blanks allowed around the numbers, rewritten as "P" or "P,S"; none when it is
// no precision the server takes.
std::optional<std::string> read_precision(const std::string& text) {
    const std::size_t comma = text.find(',');
    std::string precision_text = text.substr(0, comma);
    std::string scale_text = comma == std::string::npos ? "0" : text.substr(comma + 1);
    trim_in_place(precision_text);
    trim_in_place(scale_text);
    if (!myfuns::isnumeric(precision_text) || !myfuns::isnumeric(scale_text) ||
        precision_text.empty() || scale_text.empty() || precision_text.size() > 2 ||
        scale_text.size() > 2)
        return std::nullopt;
    const int precision = std::stoi(precision_text), scale = std::stoi(scale_text);
    // MariaDB's scale: the check refuses one past MySQL's 30 where MySQL may get the table.
    if (precision < 1 || precision > 65 || scale > 38 || scale > precision) return std::nullopt;
    return std::to_string(precision) + (comma == std::string::npos ? "" : "," + std::to_string(scale));
}

}  // namespace

bool takes_precision(std::string_view type) { return type == "DECIMAL" || type == "NUMERIC"; }

std::optional<std::string_view> default_length(std::string_view type) {
    for (const type_default& entry : type_defaults)
        if (entry.type == type) return entry.length;
    return std::nullopt;
}

void check_field_row(const FieldGrid& grid, int row) {
    if (row < 1 || static_cast<std::size_t>(row) > grid.rows.size())
        throw std::runtime_error("Field row " + std::to_string(row) +
                                 " does not exist: the table has " +
                                 std::to_string(grid.rows.size()) + " field rows");
}

field_edit_outcome store_field_edit(FieldGrid& grid, int row, const std::string& fname,
                                    const std::string& ftype, std::string& flength) {
    check_field_row(grid, row);

    if (fname.empty()) return {msg_name_missing, field_edit_focus::fname};
    if (!myfuns::valid_start(fname)) return {msg_name_invalid, field_edit_focus::fname};

    // These two types take no definition without a length.
    const bool length_required = ftype == "VARCHAR" || ftype == "CHAR";
    if (length_required && flength.empty()) return {msg_length_missing, field_edit_focus::ftype};
    trim_in_place(flength);
    // A length of blanks only would pass the check above and then be stored empty, giving a
    // "VARCHAR" or "CHAR" definition that no server accepts.
    if (length_required && flength.empty()) return {msg_length_missing, field_edit_focus::ftype};

    if (!flength.empty() && takes_precision(ftype)) {
        const std::optional<std::string> precision = read_precision(flength);
        if (!precision) return {msg_length_invalid, field_edit_focus::ftype};
        flength = *precision;
    } else if (!flength.empty()) {
        const std::optional<std::int32_t> number = read_whole_number(flength);
        if (!number) return {msg_length_invalid, field_edit_focus::ftype};
        flength = std::to_string(*number);
        if (!myfuns::isnumeric(flength) || flength == "0")
            return {msg_length_invalid, field_edit_focus::ftype};
    }

    // The name as typed, exactly; the edited row's own name does not count.
    for (std::size_t i = 0; i < grid.rows.size(); ++i)
        if (grid.rows[i].name == fname && i + 1 != static_cast<std::size_t>(row))
            return {msg_name_exists, field_edit_focus::unchanged};

    field_row& edited = grid.rows[static_cast<std::size_t>(row) - 1];
    // Emptied first, so that the row's old name does not push the new one to a suffix.
    edited.name.clear();
    edited.name = field_names(grid).proposed(fname);
    edited.type = ftype;
    edited.length = flength;
    return {};
}

}  // namespace tabrovia
