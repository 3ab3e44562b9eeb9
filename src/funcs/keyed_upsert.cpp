// upsert: the rows whose key is new are inserted, those whose key is there updated.

#include "keyed_load.h"
#include "statement_texts.h"

namespace tabrovia {

std::string upsert_text(const keyed_plan& plan) {
    // The columns the update sets: all filled ones but the key's; a sheet of key columns
    // alone sets the key to itself, which changes no row.
    std::vector<std::string> set;
    for (const std::string& c : plan.columns) {
        bool in_key = false;
        for (const std::string& k : plan.key) in_key = in_key || k == c;
        if (!in_key) set.push_back(c);
    }
    if (set.empty()) set.push_back(plan.key.front());
    const std::string row = quoted_name("tabrovia_row");
    std::string out = "INSERT INTO " + quoted_name(plan.table) + " (" + column_list(plan) + ") ";
    out += plan.row_alias ? "SELECT * FROM (SELECT " + column_list(plan) + " FROM " +
                                quoted_name(plan.work_table) + ") AS " + row
                          : "SELECT " + column_list(plan) + " FROM " + quoted_name(plan.work_table);
    out += " ON DUPLICATE KEY UPDATE ";
    for (std::size_t i = 0; i < set.size(); ++i) {
        const std::string c = quoted_name(set[i]);
        out += (i ? ", " : "") + c + " = " + (plan.row_alias ? row + "." + c : "VALUES(" + c + ")");
    }
    return out + ";";
}

}  // namespace tabrovia
