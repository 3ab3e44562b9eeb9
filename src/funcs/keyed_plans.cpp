// The plans of the keyed modes: what the transfer learns from the server, what a script takes
// from --key.

#include <stdexcept>

#include "../engines/mysql/mysql_connection.h"
#include "atomic_load.h"
#include "keyed_load.h"

namespace tabrovia {

keyed_plan keyed_plan_for(mysql_connection& con, const column_mapping& target, if_exists mode,
                          const std::vector<std::string>& key) {
    keyed_plan plan;
    plan.mode = mode;
    plan.table = target.table.name;
    // The server's table names are passed so that the work table's name avoids them.
    plan.work_table =
        plan_atomic(target.table.name, if_exists::fail, con.get_table_names()).work_table;
    // A field without a target column gives null and is skipped; the rest keep the order of the
    // fields.
    for (std::size_t k = 0; k < target.targets.size(); ++k)
        if (const table_column* c = target.target(k)) plan.columns.push_back(c->name);
    plan.key = chosen_key(target, key);
    const std::vector<std::string> version = con.first_column("SELECT VERSION()");
    // With no version to read, the alias stays off and upsert_text writes VALUES().
    plan.row_alias = !version.empty() && takes_row_alias(version.front());
    return plan;
}

keyed_plan script_keyed_plan(const column_mapping& proposed, if_exists mode,
                             const std::vector<std::string>& key) {
    keyed_plan plan;
    plan.mode = mode;
    plan.table = proposed.table.name;
    // No connection here, so the name is chosen without a list of existing tables, and row_alias
    // keeps its default of false.
    plan.work_table = plan_atomic(plan.table, if_exists::fail).work_table;
    for (std::size_t k = 0; k < proposed.targets.size(); ++k)
        if (const table_column* c = proposed.target(k)) plan.columns.push_back(c->name);
    for (const std::string& wanted : key) {
        const table_column* c = proposed.table.column(wanted);
        if (!c)
            throw std::runtime_error("--key " + wanted +
                                     " names no field of the sheet; nothing "
                                     "was written");
        // Takes the field's own spelling rather than the one typed, so that update_text and
        // upsert_text recognise the key column and leave it out of SET.
        plan.key.push_back(c->name);
    }
    return plan;
}

}  // namespace tabrovia
