/*
 * Settles, before rows are written, whether a run can go into the table it names. One path reads
 * that table from the server and maps the window's fields onto its columns; the other builds a
 * mapping of the same shape from the fields alone, for a script. The two checks return nothing and
 * refuse by throwing, so a live run calls them ahead of its first statement for the table. No
 * state is kept between calls.
 */
#include "existing_target.h"

#include <algorithm>
#include <stdexcept>

#include "../engines/mysql/mysql_connection.h"
#include "../engines/mysql/server_needs.h"
#include "main_window_values.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// Commas around both sides make only whole entries match: "ARIA" is not found in "REPLICATE_ARIA".
// Case and spaces count, and an empty list holds no word.
bool has_word(const std::string& list, const std::string& word) {
    return ("," + list + ",").find("," + word + ",") != std::string::npos;
}

std::string upper(std::string s) {
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<column_mapping> existing_target(main_window_values& window,
                                              const std::vector<std::string>& first_row) {
    const export_settings settings = window.settings();
    // The order matters: the table is read only once a connection is known to be there.
    if (!into_existing(settings.existing_table) || !window.con1().connected()) return std::nullopt;
    std::optional<existing_table> table = read_existing_table(window.con1(), window.sql_table_name());
    // Not an error: start_transfer then makes the table anew for truncate and the keyed modes.
    if (!table) return std::nullopt;
    if (table->view)
        throw std::runtime_error("`" + table->name +
                                 "` is a view: rows go into the tables it shows. Nothing was sent");
    return map_columns(std::move(*table), column_names(window.edit_prefix(), window.grid()),
                       settings.skip_fields, window.chk_names(), first_row);
}

column_mapping proposed_mapping(const main_window_values& window) {
    column_mapping mapping;
    mapping.table.name = window.sql_table_name();
    const std::vector<std::string> names = column_names(window.edit_prefix(), window.grid());
    const std::vector<int>& skipped = window.settings().skip_fields;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const field_row& row = window.grid().rows[k];
        // skip_fields counts from 1 and k from 0.
        if (std::find(skipped.begin(), skipped.end(), static_cast<int>(k) + 1) != skipped.end()) {
            // A skipped field still takes an empty entry, so targets stays in step with the field
            // rows.
            mapping.targets.emplace_back();
            continue;
        }
        table_column c;
        c.name = names[k];
        c.type = created_field_type(row);
        c.data_type = row.type;
        // The size before the push is the index the new column will get. With three fields and the
        // second skipped, targets holds 0, none, 1 and the table has two columns.
        mapping.targets.emplace_back(mapping.table.columns.size());
        mapping.table.columns.push_back(std::move(c));
    }
    return mapping;
}

void check_target_engine(const server_needs& needs, const existing_table& table,
                         const export_settings& settings) {
    const std::string engine = upper(table.engine);
    // MyISAM and Aria count as replicated only when wsrep_mode lists their word; this matters only
    // on a Galera node.
    const bool replicated = transactional_engine(engine) ||
                            (engine == "MYISAM" && has_word(needs.wsrep_mode, "REPLICATE_MYISAM")) ||
                            (engine == "ARIA" && has_word(needs.wsrep_mode, "REPLICATE_ARIA"));
    if (needs.galera && !replicated)
        throw std::runtime_error(
            "The table `" + table.name + "` is " + table.engine +
            ", whose rows a Galera cluster does not copy to its other nodes: they would be on "
            "this node alone. Make it InnoDB first (ALTER TABLE " + quoted_name(table.name) +
            " ENGINE=InnoDB). Nothing was sent");
    // An atomic append is not covered here: start_transfer holds it to check_transactional.
    const bool taken_back_whole =
        keyed_mode(settings.existing_table) ||
        (settings.atomic && settings.existing_table == if_exists::truncate);
    if (taken_back_whole && !transactional_engine(engine))
        throw std::runtime_error(
            "The table `" + table.name + "` is " + table.engine +
            ", which has no transactions: what this run changes in it could not be taken back "
            "after a failure, so " +
            (keyed_mode(settings.existing_table) ? std::string("--if-exists upsert, update and "
                                                               "insert-new need")
                                                 : std::string("--atomic needs")) +
            " an InnoDB table (ALTER TABLE " + quoted_name(table.name) +
            " ENGINE=InnoDB). Nothing was sent");
}

void check_replaceable(mysql_connection& con, const std::string& table) {
    const std::optional<existing_table> there = read_existing_table(con, table);
    // With no table of that name there is nothing to rename away.
    if (!there) return;
    if (there->view)
        throw std::runtime_error("`" + table +
                                 "` is a view: --atomic --if-exists replace would rename it away. "
                                 "Nothing was sent");
    const std::vector<std::string> ties = ties_to_table(con, table);
    if (ties.empty()) return;
    std::string named;
    for (const std::string& tie : ties) named += (named.empty() ? "" : ", ") + tie;
    throw std::runtime_error(
        "The table `" + table + "` has what a replace would leave behind on the old table: " +
        named + ". --if-exists truncate keeps them and loads the sheet into the table. Nothing "
        "was sent");
}

}  // namespace tabrovia
