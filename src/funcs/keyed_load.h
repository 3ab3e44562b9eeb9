#pragma once
// The keyed modes (--if-exists upsert, update, insert-new): the sheet's rows are loaded into a
// temporary work table made like the target, then one statement brings the target in step
// with it, in one transaction, so that a failure anywhere changes nothing. REPLACE INTO is
// not used: it deletes and inserts again, which fires delete triggers, cascades to child rows
// and hands out new AUTO_INCREMENT ids.

#include <string>
#include <vector>

#include "column_mapping.h"
#include "export_settings.h"

namespace tabrovia {

class mysql_connection;

// The key the rows are found by: `asked` (--key) where it is the columns of a unique key of
// the table, else the primary key, else the first unique key. Throws when there is none, when
// `asked` is not a unique key, or when no field fills one of its columns.
std::vector<std::string> chosen_key(const column_mapping& mapping,
                                    const std::vector<std::string>& asked);

// What the final statement works with.
struct keyed_plan {
    if_exists mode = if_exists::upsert;
    std::string table;
    std::string work_table;
    std::vector<std::string> columns;  // filled by the sheet, in the INSERTs' order
    std::vector<std::string> key;
    // MySQL 8.0.19 and later deprecate VALUES() in ON DUPLICATE KEY UPDATE; their way is to
    // name the inserted row.
    bool row_alias = false;
};

// "a, b": the key's column names between commas, blanks around them dropped; none for a text
// without a name.
std::vector<std::string> key_columns(const std::string& text);

// Whether a server of this VERSION() is MySQL 8.0.19 or later.
bool takes_row_alias(const std::string& version);

// The statement of each mode (each in a file of its own).
std::string upsert_text(const keyed_plan& plan);
std::string update_text(const keyed_plan& plan);
std::string insert_new_text(const keyed_plan& plan);

// "`t`.`a` <=> `w`.`a` AND ...": the key's columns of two tables matched.
std::string key_match(const keyed_plan& plan, const std::string& left, const std::string& right);
// "`a`,`b`": the filled columns, listed, each after `qualifier` when one is given.
std::string column_list(const keyed_plan& plan, const std::string& qualifier = {});

// The work table: a temporary table of the filled columns of the target, gone with the
// session, numbering its rows in the order they come.
std::string keyed_work_text(const keyed_plan& plan);
// The work table's column that numbers the rows, named like no filled column.
std::string order_column(const keyed_plan& plan);
// The query of the first `first` keys of the work table, in sheet order, that the table does
// not hold, each as "a, b".
std::string not_found_text(const keyed_plan& plan, int first);

// What a keyed run did to the table's rows.
struct keyed_counts {
    long long rows = 0;
    long long inserted = 0;
    long long updated = 0;
    long long unchanged = 0;
    long long not_found = 0;                 // update: keys not in the table
    std::vector<std::string> not_found_keys;  // the first of them, as "a, b"
    // "1,150 updated, 40 inserted, 14 unchanged"
    std::string text() const;
    // "2 rows of the sheet found no row of the same key in the table, ...: 7; 9"; empty
    // when every key was found.
    std::string not_found_text() const;
};

// The plan of a transfer into `target`: a work table of a name no table of `con` has, the
// filled columns, the key (chosen_key) and the server's form of the inserted row's values.
keyed_plan keyed_plan_for(mysql_connection& con, const column_mapping& target, if_exists mode,
                          const std::vector<std::string>& key);
// A script's plan: the key is `key` (--key), which must name fields of the sheet (`proposed`).
keyed_plan script_keyed_plan(const column_mapping& proposed, if_exists mode,
                             const std::vector<std::string>& key);

// Runs each plan's statement on `con`, all in one transaction, counting what each did; rolled
// back when anything fails, so that no table changes unless every one does.
std::vector<keyed_counts> finish_keyed(mysql_connection& con, const std::vector<keyed_plan>& plans);

// The statements of a script that do the same once the rows are in the work tables: the
// transaction and each plan's statement, then the work tables dropped.
std::vector<std::string> keyed_script_ending(const std::vector<keyed_plan>& plans);

}  // namespace tabrovia
