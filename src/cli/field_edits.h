#pragma once
// --field: one field row edited as the Edit Field dialog edits it.

#include "cli_options.h"
#include "funcs/field_grid.h"

namespace tabrovia {

// Opens row `edit.row` in the dialog's rules, types the name, picks the type (which sets its
// default length), types the length when given, and presses OK. Throws std::runtime_error
// naming the row with the dialog's message when a check fails, or when there is no such row.
void apply_field_edit(FieldGrid& grid, const field_edit_option& edit);

}  // namespace tabrovia
