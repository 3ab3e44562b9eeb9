// update: the rows whose key is there are updated; none is inserted.

#include "keyed_load.h"
#include "statement_texts.h"

namespace tabrovia {

std::string update_text(const keyed_plan& plan) {
    const std::string t = quoted_name(plan.table), w = quoted_name(plan.work_table);
    std::string set;
    for (const std::string& c : plan.columns) {
        bool in_key = false;
        for (const std::string& k : plan.key) in_key = in_key || k == c;
        if (in_key) continue;
        set += (set.empty() ? "" : ", ") + t + "." + quoted_name(c) + " = " + w + "." +
               quoted_name(c);
    }
    // A sheet of key columns alone updates nothing; the statement still finds the rows.
    if (set.empty()) set = t + "." + quoted_name(plan.key.front()) + " = " + t + "." +
                           quoted_name(plan.key.front());
    return "UPDATE " + t + " JOIN " + w + " ON " + key_match(plan, t, w) + " SET " + set + ";";
}

}  // namespace tabrovia
