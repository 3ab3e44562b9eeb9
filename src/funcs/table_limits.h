#pragma once
// What the engine of a new table takes of its key and its row, and what any table takes of
// its primary key and id column: held before anything is written or sent, as the server would
// refuse the CREATE TABLE and leave a script that cannot be loaded.

#include <string>
#include <vector>

#include "check_report.h"
#include "field_grid.h"
#include "statement_texts.h"
#include "value_check.h"

namespace tabrovia {

// The problems of the key, the id column and the engine's limits of `layout` for the fields
// of `grid` (named after `prefix`), as `fields` rule them.
void check_layout(const FieldGrid& grid, const std::string& prefix,
                  const std::vector<checked_field>& fields, const table_layout& layout,
                  check_report& report);

// Throws, naming each problem, when the table that `layout` makes of `grid` breaks a limit of
// its engine: for an engine a server forces on the table after its values were checked.
void check_forced_layout(const FieldGrid& grid, const std::string& prefix,
                         const table_layout& layout);

}  // namespace tabrovia
