#include "field_edits.h"

#include <stdexcept>

#include "funcs/field_edit.h"

namespace tabrovia {
namespace {

// A type word as the dialog's list holds it: --field 2:x:int picks INT's default length, as
// the user means the list's INT (the dialog's rule itself is case-sensitive).
std::string listed_type(const std::string& type) {
    std::string upper = type;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const std::string_view name : field_type_names)
        if (name == upper) return upper;
    return type;
}

// The dialog's message in the command line's words: the option and what it needs.
std::string failure_words(const field_edit_option& edit, std::string_view message,
                          const std::string& length) {
    const std::string row = std::to_string(edit.row);
    const std::string option = "--field " + row + ":" + edit.name + ":" + edit.type;
    if (message == msg_name_missing) return option + " gives field row " + row + " no name";
    if (message == msg_name_invalid)
        return option + ": the field name \"" + edit.name + "\" must begin with a letter a-z";
    if (message == msg_length_missing)
        return option + ": " + edit.type + " needs a length, as in " + option + ":LENGTH";
    if (message == msg_length_invalid)
        return option + ":" + length + ": \"" + length + "\" is not a length " + edit.type +
               (takes_precision(listed_type(edit.type))
                    ? " takes (PRECISION or PRECISION,SCALE, such as 12,2)"
                    : " takes (a whole number from 1)");
    if (message == msg_name_exists)
        return option + ": another field is named \"" + edit.name + "\" already";
    return "field row " + row + ": " + std::string(message);
}

}  // namespace

void apply_field_edit(FieldGrid& grid, const field_edit_option& edit) {
    const std::string row = std::to_string(edit.row);
    if (static_cast<std::size_t>(edit.row) > grid.rows.size())
        throw std::runtime_error("there is no field row " + row + "; the sheet gives " +
                                 std::to_string(grid.rows.size()));

    // Picking the type runs the type-change rule: its default length, or an emptied box.
    const std::optional<std::string_view> default_len = default_length(listed_type(edit.type));
    std::string flength = edit.length ? *edit.length : std::string(default_len.value_or(""));
    const std::string typed_length = flength;

    const field_edit_outcome outcome =
        store_field_edit(grid, edit.row, edit.name, edit.type, flength);
    if (!outcome.stored())
        throw std::runtime_error(failure_words(edit, outcome.message, typed_length));
}

}  // namespace tabrovia
