#include "field_edits.h"

#include <stdexcept>

#include "funcs/field_edit.h"

namespace tabrovia {

void apply_field_edit(FieldGrid& grid, const field_edit_option& edit) {
    const std::string row = std::to_string(edit.row);
    if (static_cast<std::size_t>(edit.row) > grid.rows.size())
        throw std::runtime_error("there is no field row " + row + "; the sheet gives " +
                                 std::to_string(grid.rows.size()));

    // Picking the type runs the type-change rule: its default length, or an emptied box.
    const std::optional<std::string_view> default_len = default_length(edit.type);
    std::string flength = edit.length ? *edit.length : std::string(default_len.value_or(""));

    const field_edit_outcome outcome =
        store_field_edit(grid, edit.row, edit.name, edit.type, flength);
    if (!outcome.stored())
        throw std::runtime_error("field row " + row + ": " + std::string(outcome.message));
}

}  // namespace tabrovia
