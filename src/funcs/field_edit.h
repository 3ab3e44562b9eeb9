#pragma once
// The rules of the Edit Field dialog without its window: the default length that a type change
// sets, and the checks and the store of its OK button over a FieldGrid. The command-line
// converter's field edits go through the same functions.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "field_grid.h"

namespace tabrovia {

// The types offered in the dialog's type list, in the list's order.
inline constexpr std::array<std::string_view, 19> field_type_names = {
    "VARCHAR", "TINYINT", "TEXT",     "DATE",      "SMALLINT", "MEDIUMINT", "INT",
    "BIGINT",  "FLOAT",   "DOUBLE",   "DECIMAL",   "DATETIME", "TIMESTAMP", "TIME",
    "YEAR",    "CHAR",    "TINYTEXT", "MEDIUMTEXT", "LONGTEXT"};

// The type-change rule: the default length of a type, for the eight types that have one
// ("VARCHAR", "INT", "CHAR", "TINYINT", "SMALLINT", "MEDIUMINT", "BIGINT", "YEAR"; exact and
// case-sensitive). Any other text, the empty text included, has none: the length box is then
// emptied and disabled.
std::optional<std::string_view> default_length(std::string_view type);

// Whether a type takes a Length of "precision,scale" ("12,2", or "12" for no decimals):
// "DECIMAL" and "NUMERIC". Its Length box is enabled and empty after a change to it.
bool takes_precision(std::string_view type);

// Where the dialog puts the focus after a failed check.
enum class field_edit_focus { unchanged, fname, ftype };

// What pressing OK came to: the row was stored (empty message), or the first check that failed,
// with its notice text and the focus it leaves.
struct field_edit_outcome {
    std::string_view message;
    field_edit_focus focus = field_edit_focus::unchanged;

    bool stored() const { return message.empty(); }
};

inline constexpr std::string_view msg_name_missing = "Please input the Field Name!";
inline constexpr std::string_view msg_name_invalid = "Please input a valid Field Name!";
inline constexpr std::string_view msg_length_missing = "Please input field Length!";
inline constexpr std::string_view msg_length_invalid = "Please input a valid field Length!";
inline constexpr std::string_view msg_name_exists = "Field name already exists!";

// Throws std::runtime_error naming the row when `grid` has no field row `row` (1-based).
void check_field_row(const FieldGrid& grid, int row);

// The OK of the dialog on field row `row` (1-based) of `grid`, with the texts of the name, type
// and length boxes. `flength` is the length box: it is trimmed, and then rewritten as plain
// decimal, as the checks pass those points, also when a later check fails. A DECIMAL's length
// is a precision of 1 to 65 digits and a scale of 0 to 38, no more than the precision. On success the row
// holds the filtered, unique name, the type unchanged and the length. Throws as
// check_field_row does.
field_edit_outcome store_field_edit(FieldGrid& grid, int row, const std::string& fname,
                                    const std::string& ftype, std::string& flength);

}  // namespace tabrovia
