/*
 * Builds and runs the SQL that brings a target table in step with a work table holding the sheet's
 * rows. A keyed_plan carries the table names, filled columns and key through it: chosen_key
 * settles the key, keyed_work_text makes the work table, and finish_keyed runs each plan's
 * statement once the rows are loaded there. keyed_script_ending gives the same statements as text
 * for a script. The key and the column list of a plan must spell a column alike, since the update
 * and upsert texts compare them exactly.
 */
#include "keyed_load.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "../engines/mysql/mysql_connection.h"
#include "grouped_number.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// The most keys not found that a run lists; the rest are counted.
constexpr int listed_not_found = 20;

std::string names_text(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Order does not matter: an asked (region, id) matches a key on (id, region). One direction is
// enough because the sizes are equal and `a` is a table's key, whose columns are distinct; an
// asked "id,id" fails, as region is not found in it.
bool same_columns(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const std::string& x) {
        return std::any_of(b.begin(), b.end(),
                           [&](const std::string& y) { return same_column_name(x, y); });
    });
}

// A query that returns no row counts as 0; a value that does not begin with a number makes
// std::stoll throw.
long long number_of(mysql_connection& con, const std::string& query) {
    const std::vector<std::string> n = con.first_column(query);
    return n.empty() ? 0 : std::stoll(n.front());
}

}  // namespace

std::vector<std::string> chosen_key(const column_mapping& mapping,
                                    const std::vector<std::string>& asked) {
    const existing_table& table = mapping.table;
    std::vector<std::string> key;
    if (!asked.empty()) {
        const auto found = std::find_if(table.unique_keys.begin(), table.unique_keys.end(),
                                        [&](const table_key& k) { return same_columns(k.columns, asked); });
        if (found == table.unique_keys.end()) {
            std::string keys;
            for (const table_key& k : table.unique_keys)
                keys += (keys.empty() ? "" : "; ") + names_text(k.columns);
            throw std::runtime_error("--key " + names_text(asked) + " is not a unique key of table `" +
                                     table.name + "` (" +
                                     (keys.empty() ? "it has none" : "its unique keys: " + keys) +
                                     "); nothing was sent");
        }
        // The key's own columns are kept, not `asked`, so that the statements carry the table's
        // spelling and order.
        key = found->columns;
    } else if (!table.unique_keys.empty()) {
        // The list's order decides here: a primary key is taken only where it stands first.
        key = table.unique_keys.front().columns;
    } else {
        throw std::runtime_error("table `" + table.name +
                                 "` has no primary or unique key to find its rows by: add one "
                                 "(ALTER TABLE ... ADD UNIQUE KEY), or append. Nothing was sent");
    }
    // The work table holds the filled columns alone, and both its UNIQUE KEY and the join name
    // each key column, so one left unfilled has to stop the run here.
    for (const std::string& column : key) {
        bool filled = false;
        for (std::size_t k = 0; k < mapping.targets.size(); ++k)
            filled = filled || (mapping.target(k) && same_column_name(mapping.target(k)->name, column));
        if (!filled)
            throw std::runtime_error("no field of the sheet fills the key column `" + column +
                                     "` of table `" + table.name + "`; nothing was sent");
    }
    return key;
}

std::vector<std::string> key_columns(const std::string& text) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    // The last piece has no comma, so `comma` falls back to the text's size and the next start
    // passes it, ending the loop. In " id, , region" the first piece runs from 0 to the comma at 3
    // and is cut to "id"; the second finds its first non-blank at the comma itself and is dropped.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::size_t first = text.find_first_not_of(' ', start);
        const std::size_t last = text.find_last_not_of(' ', comma == 0 ? 0 : comma - 1);
        if (first < comma && last != std::string::npos && last >= first)
            columns.push_back(text.substr(first, last - first + 1));
        start = comma + 1;
    }
    return columns;
}

bool takes_row_alias(const std::string& version) {
    // Tested before the numbers, since a MariaDB version such as 10.11 would pass the comparison
    // below.
    if (version.find("MariaDB") != std::string::npos) return false;
    int major = 0, minor = 0, patch = 0;
    if (std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch) != 3) return false;
    // 8.0.18 gives false; 8.0.19, 8.1.0 and 9.0.0 give true. A text without three numbers has
    // already given false, which leaves the VALUES() form.
    return major > 8 || (major == 8 && (minor > 0 || patch >= 19));
}

std::string key_match(const keyed_plan& plan, const std::string& left, const std::string& right) {
    std::string out;
    for (const std::string& k : plan.key)
        out += (out.empty() ? "" : " AND ") + left + "." + quoted_name(k) + " = " + right + "." +
               quoted_name(k);
    return out;
}

std::string column_list(const keyed_plan& plan, const std::string& qualifier) {
    std::string out;
    for (const std::string& c : plan.columns)
        out += (out.empty() ? "" : ",") + (qualifier.empty() ? "" : qualifier + ".") + quoted_name(c);
    return out;
}

std::string order_column(const keyed_plan& plan) {
    std::string name = "~row";
    // A sheet that fills a column `~row` gets `~row~`, and so on until the name is free; the same
    // columns give the same name, so keyed_work_text and not_found_text agree on it.
    while (std::any_of(plan.columns.begin(), plan.columns.end(),
                       [&](const std::string& c) { return same_column_name(c, name); }))
        name += "~";
    return name;
}

std::string keyed_work_text(const keyed_plan& plan) {
    // The filled columns as the table has them (type, collation, NOT NULL), its key kept unique
    // so that the server refuses a key the sheet repeats; and a column numbering the rows as
    // they come, in sheet order, which the target's own order (by its key) would lose.
    std::string key;
    for (const std::string& k : plan.key) key += (key.empty() ? "" : ",") + quoted_name(k);
    // LIMIT 0 takes the column definitions and no rows. The numbering column is not in
    // column_list, so the statements that copy rows into the target leave it out.
    return "CREATE TEMPORARY TABLE " + quoted_name(plan.work_table) + " (" +
           quoted_name(order_column(plan)) +
           " BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, UNIQUE KEY (" + key +
           ")) SELECT " + column_list(plan) + " FROM " + quoted_name(plan.table) + " LIMIT 0;";
}

std::string not_found_text(const keyed_plan& plan, int first) {
    const std::string t = quoted_name(plan.table), w = quoted_name(plan.work_table);
    std::string key;
    for (const std::string& k : plan.key)
        key += (key.empty() ? "" : ", ', ', ") + w + "." + quoted_name(k);
    return "SELECT CONCAT(" + key + ") FROM " + w + " WHERE NOT EXISTS (SELECT 1 FROM " + t +
           " WHERE " + key_match(plan, t, w) + ") ORDER BY " + w + "." +
           quoted_name(order_column(plan)) + " LIMIT " + std::to_string(first);
}

std::string keyed_counts::text() const {
    std::string out;
    const auto add = [&](long long n, const char* what) {
        out += (out.empty() ? "" : ", ") + grouped(n) + " " + what;
    };
    // Zeros are dropped only where another count speaks for the run: 5 inserted and none updated
    // starts with "5 inserted", while a run that changed nothing still says "0 updated".
    if (updated || inserted == 0) add(updated, "updated");
    if (inserted || not_found == 0) add(inserted, "inserted");
    add(unchanged, "unchanged");
    if (not_found) add(not_found, "not in the table");
    return out;
}

std::string keyed_counts::not_found_text() const {
    if (not_found_keys.empty()) return {};
    std::string keys;
    for (const std::string& k : not_found_keys) keys += (keys.empty() ? "" : "; ") + k;
    return grouped(not_found) + " row" + (not_found == 1 ? "" : "s") +
           " of the sheet found no row of the same key in the table, so changed nothing: " + keys +
           (not_found > static_cast<long long>(not_found_keys.size()) ? "; ..." : "");
}

namespace {

// The statement of the plan's mode.
std::string statement_of(const keyed_plan& plan) {
    // Any mode but the two named is an upsert; apply_keyed's switch has the same default and must
    // stay in step.
    switch (plan.mode) {
    case if_exists::update: return update_text(plan);
    case if_exists::insert_new: return insert_new_text(plan);
    default: return upsert_text(plan);
    }
}

// What one plan's statement did, within the transaction its caller holds.
keyed_counts apply_keyed(mysql_connection& con, const keyed_plan& plan) {
    const std::string t = quoted_name(plan.table), w = quoted_name(plan.work_table);
    keyed_counts counts;
    // Both counts are taken before the statement: once an upsert or insert-new has added its rows,
    // every key would match.
    counts.rows = number_of(con, "SELECT COUNT(*) FROM " + w);
    const long long matched =
        number_of(con, "SELECT COUNT(*) FROM " + w + " JOIN " + t + " ON " + key_match(plan, t, w));
    // ROW_COUNT() reports on the statement just before it on this connection, so no other may come
    // between them.
    con.exec_sql(statement_of(plan));
    // Rows changed, without CLIENT_FOUND_ROWS: an upsert counts 1 for a row inserted, 2
    // for one updated and 0 for one left as it was.
    const long long changed = number_of(con, "SELECT ROW_COUNT()");
    switch (plan.mode) {
    case if_exists::update: {
        // With 10 rows, 7 matched and 4 changed: 4 updated, 3 unchanged, 3 not found. Asking for
        // the missing keys afterwards is fine, as an UPDATE adds no rows.
        counts.updated = changed;
        counts.unchanged = matched - changed;
        counts.not_found = counts.rows - matched;
        if (counts.not_found > 0)
            counts.not_found_keys = con.first_column(not_found_text(plan, listed_not_found));
        break;
    }
    case if_exists::insert_new:
        counts.inserted = changed;
        counts.unchanged = counts.rows - changed;
        break;
    default:
        // With 10 rows, 7 matched and 4 of those changed, the server counts 3 + 2 * 4 = 11; so 3
        // inserted, (11 - 3) / 2 = 4 updated and 7 - 4 = 3 unchanged.
        counts.inserted = counts.rows - matched;
        counts.updated = (changed - counts.inserted) / 2;
        counts.unchanged = matched - counts.updated;
        break;
    }
    return counts;
}

}  // namespace

std::vector<keyed_counts> finish_keyed(mysql_connection& con,
                                       const std::vector<keyed_plan>& plans) {
    std::vector<keyed_counts> counts;
    // Outside the try, because a failure to start leaves nothing to roll back.
    con.exec_sql("START TRANSACTION");
    try {
        for (const keyed_plan& plan : plans) counts.push_back(apply_keyed(con, plan));
        con.exec_sql("COMMIT");
    } catch (...) {
        try {
            con.exec_sql("ROLLBACK");
        } catch (const std::exception&) {
            // The failure that ended the run is the one to tell; a lost connection takes the
            // transaction back by itself.
        }
        // Rethrows the first failure, even when the ROLLBACK failed too; the counts gathered so
        // far are lost with it.
        throw;
    }
    return counts;
}

std::vector<std::string> keyed_script_ending(const std::vector<keyed_plan>& plans) {
    std::vector<std::string> ending = {"START TRANSACTION;"};
    for (const keyed_plan& plan : plans) ending.push_back(statement_of(plan));
    ending.push_back("COMMIT;");
    // The work tables go last, since the statements above read their rows from them.
    for (const keyed_plan& plan : plans)
        ending.push_back("DROP TEMPORARY TABLE " + quoted_name(plan.work_table) + ";");
    return ending;
}

}  // namespace tabrovia
