#include "several_tables.h"

#include <algorithm>
#include <stdexcept>

#include "statement_texts.h"

namespace tabrovia {

bool joint_load::into_work_tables() const {
    // No default: a mode added later must say here how it joins an all-or-nothing run.
    switch (existing) {
    case if_exists::fail:
    case if_exists::replace: return true;
    case if_exists::append:
    case if_exists::truncate:  // emptied within the one transaction
    case if_exists::upsert:    // each table's rows in a temporary work table of the keyed modes
    case if_exists::update:
    case if_exists::insert_new: return false;
    }
    return false;
}

const atomic_plan& joint_load::plan_of(const std::string& table) const {
    for (const atomic_plan& plan : plans)
        if (plan.table == table) return plan;
    throw std::logic_error("no work table is planned for `" + table + "`");
}

joint_load plan_joint(const std::vector<std::string>& tables, if_exists existing,
                      const std::vector<std::string>& taken) {
    joint_load load;
    load.existing = existing;
    // The names planned so far are taken too: two tables whose names share their first 45
    // characters would otherwise risk the same work table name.
    std::vector<std::string> names = taken;
    for (const std::string& table : tables) {
        // Rows that go straight into a table are planned as appended: one transaction, which
        // a failure rolls back.
        load.plans.push_back(
            plan_atomic(table, load.into_work_tables() ? existing : if_exists::append, names));
        names.push_back(load.plans.back().work_table);
        names.push_back(load.plans.back().old_table);
    }
    return load;
}

std::vector<std::string> joint_opening(const joint_load& load) {
    // The keyed modes open their one transaction once every work table is loaded.
    if (load.into_work_tables() || keyed_mode(load.existing)) return {};
    std::vector<std::string> opening = {"START TRANSACTION;"};
    // DELETE rather than TRUNCATE TABLE, which would commit: a failure brings the rows back.
    if (load.existing == if_exists::truncate)
        for (const atomic_plan& plan : load.plans)
            opening.push_back("DELETE FROM " + quoted_name(plan.table) + ";");
    return opening;
}

atomic_ending joint_closing(const joint_load& load, const std::vector<std::string>* present) {
    if (keyed_mode(load.existing)) return {};
    if (!load.into_work_tables()) return {{"COMMIT;"}, {}};
    atomic_ending ending;
    std::string rename = "RENAME TABLE ";
    for (std::size_t k = 0; k < load.plans.size(); ++k) {
        const atomic_plan& plan = load.plans[k];
        bool swap = false;
        if (load.existing == if_exists::replace) {
            const atomic_ending one = atomic_closing(plan);
            swap = !present ||
                   std::find(present->begin(), present->end(), plan.table) != present->end();
            if (!present) ending.put_in_place.push_back(one.put_in_place.front());
            if (swap)
                ending.tidy_up.insert(ending.tidy_up.end(), one.tidy_up.begin(),
                                      one.tidy_up.end());
        }
        rename += (k == 0 ? "" : ", ") + rename_pairs_text(plan, swap);
    }
    ending.put_in_place.push_back(rename + ";");
    return ending;
}

std::string tables_unchanged_line(const std::vector<std::string>& tables,
                                  const std::string& server) {
    std::string names;
    for (std::size_t k = 0; k < tables.size(); ++k)
        names += (k == 0 ? "`" : ", `") + tables[k] + "`";
    if (tables.size() == 1) return "nothing changed: table " + names + " on " + server + " is as it was";
    return "nothing changed: tables " + names + " on " + server + " are as they were";
}

}  // namespace tabrovia
