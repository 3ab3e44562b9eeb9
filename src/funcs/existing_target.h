#pragma once
// The table that a run writes into when it is there already: read from the server and mapped
// before anything is written, and the refusals of what could not be done safely into it.

#include <optional>
#include <string>

#include "column_mapping.h"

namespace tabrovia {

class main_window_values;
class mysql_connection;
struct server_needs;

// The mapping of the window's fields into the table it names, when the settings write into a
// table that is there and the connection finds it; none for a new table or a script. Throws
// the mapping's refusal, showing `first_row` (the first data row's texts) beside the columns.
std::optional<column_mapping> existing_target(main_window_values& window,
                                              const std::vector<std::string>& first_row = {});

// The table the window's fields propose, as if it were there: for a script, which has no
// server to ask, the model its keyed statements write into (--skip-field fields left out).
column_mapping proposed_mapping(const main_window_values& window);

// Refuses, before anything is sent, rows into `table` that would not reach every node of a
// Galera cluster (its engine is not replicated there), and a mode that must be taken back
// whole into a table without transactions.
void check_target_engine(const server_needs& needs, const existing_table& table,
                         const export_settings& settings);

// Refuses putting a new table in the place of `table` (--atomic replace) where that would
// leave foreign keys pointing at the old one, lose its triggers, or rename a view away.
void check_replaceable(mysql_connection& con, const std::string& table);

}  // namespace tabrovia
