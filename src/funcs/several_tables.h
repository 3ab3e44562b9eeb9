#pragma once
// All or nothing over several tables (--atomic with several sheets or workbooks). Every
// table's rows are loaded first: each new or replacing table into a work table of its own,
// rows appended to existing tables within one transaction. Then one RENAME TABLE puts every
// work table in place (the server renames the pairs of one statement all or none), or the
// transaction commits (emptied tables are emptied in it; the keyed modes load temporary work
// tables first and bring every table in step in one transaction at the end); the replaced
// tables are dropped after. A failure anywhere before that drops the work tables or rolls the
// transaction back: no table has changed. A script does the same in its statements.

#include <string>
#include <vector>

#include "atomic_load.h"
#include "export_settings.h"

namespace tabrovia {

struct joint_load {
    if_exists existing = if_exists::fail;
    // One plan a target table, in the order of the tables.
    std::vector<atomic_plan> plans;

    // Whether the rows go into work tables (new or replacing tables) rather than straight
    // into the tables within one transaction.
    bool into_work_tables() const;
    // The plan of `table`.
    const atomic_plan& plan_of(const std::string& table) const;
};

// Names a work table for each of `tables` (distinct), none of `taken` (the database's tables,
// where known).
joint_load plan_joint(const std::vector<std::string>& tables, if_exists existing,
                      const std::vector<std::string>& taken = {});

// What comes before the first table's rows: the start of the one transaction of appended rows,
// with the tables to empty emptied in it. The keyed modes' work tables are made by their run
// (keyed_load.h), whose one transaction comes once they are all loaded: none here.
std::vector<std::string> joint_opening(const joint_load& load);

// What puts every table in place once all rows are in, and what tidies up after. `present`
// lists the tables that are there (on a server), or is null for a script: a table to replace
// that is not there then gets an empty stand-in first, so that the swap stays one statement.
atomic_ending joint_closing(const joint_load& load, const std::vector<std::string>* present);

// "nothing changed: tables `jan`, `feb` on 127.0.0.1:3306/shop are as they were"
std::string tables_unchanged_line(const std::vector<std::string>& tables,
                                  const std::string& server);

}  // namespace tabrovia
