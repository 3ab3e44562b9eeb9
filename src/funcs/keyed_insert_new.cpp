// insert-new: only the rows whose key is not yet in the table are inserted.

#include "keyed_load.h"
#include "statement_texts.h"

namespace tabrovia {

std::string insert_new_text(const keyed_plan& plan) {
    const std::string there = quoted_name("tabrovia_there"), w = quoted_name(plan.work_table);
    return "INSERT INTO " + quoted_name(plan.table) + " (" + column_list(plan) + ") SELECT " +
           column_list(plan, w) + " FROM " + w + " WHERE NOT EXISTS (SELECT 1 FROM " +
           quoted_name(plan.table) + " AS " + there + " WHERE " + key_match(plan, there, w) + ");";
}

}  // namespace tabrovia
