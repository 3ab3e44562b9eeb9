/*
 * Reads from information_schema what is known of a table in the connection's current database: its
 * kind, engine, columns and unique keys, and apart from these the foreign keys and triggers tied
 * to it. The first query of read_existing_table decides whether the table is there; columns and
 * keys are read only then. The queries share one filter on DATABASE(), so with no database
 * selected they find nothing. A NULL in a result is read as an empty text.
 */
#include "existing_table.h"

#include <algorithm>
#include <cctype>

#include "../engines/mysql/mysql_connection.h"
#include "identifier_compare.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// "... WHERE x = DATABASE() AND y = 'table'": the name escaped as a string literal.
std::string in_this_database(const std::string& schema_column, const std::string& name_column,
                             const std::string& table) {
    // Starts with a blank and closes its own quote, so a caller can put it right after the table
    // name and go on with AND or ORDER BY. Only `table` is escaped; the two column names go in as
    // they are.
    std::string where = " WHERE " + schema_column + " = DATABASE() AND " + name_column + " = '";
    append_escaped(where, table);
    return where + "'";
}

// Gives a reference into the row, or to one shared empty string for NULL, so the row must live as
// long as the result is used.
const std::string& text_of(const std::optional<std::string>& value) {
    static const std::string none;
    return value ? *value : none;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which a byte of a UTF-8 text can
    // be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool same_column_name(const std::string& a, const std::string& b) {
    return same_identifier(a, b);
}

// The pointer leads into `columns` and holds only until that vector changes; null when no name
// matches.
const table_column* existing_table::column(const std::string& wanted) const {
    for (const table_column& c : columns)
        if (same_column_name(c.name, wanted)) return &c;
    return nullptr;
}

// Takes the quoted members out of a column type: enum('a','it''s') gives a and it's, as a doubled
// quote stands for one and a single quote ends the member. A type with no parenthesis, or with no
// quote right after it, such as decimal(10,2), gives none.
std::vector<std::string> listed_members(const std::string& type) {
    std::vector<std::string> members;
    std::size_t pos = type.find('(');
    if (pos == std::string::npos) return members;
    ++pos;
    while (pos < type.size() && type[pos] == '\'') {
        std::string member;
        for (++pos; pos < type.size(); ++pos) {
            if (type[pos] == '\'') {
                if (pos + 1 < type.size() && type[pos + 1] == '\'') {
                    member += '\'';
                    ++pos;
                    continue;
                }
                break;
            }
            member += type[pos];
        }
        members.push_back(std::move(member));
        ++pos;                                          // the closing quote
        if (pos < type.size() && type[pos] == ',') ++pos;  // the next member
    }
    return members;
}

std::optional<existing_table> read_existing_table(mysql_connection& con,
                                                  const std::string& table) {
    const auto kind = con.rows("SELECT TABLE_TYPE, ENGINE FROM information_schema.TABLES" +
                               in_this_database("TABLE_SCHEMA", "TABLE_NAME", table));
    if (kind.empty()) return std::nullopt;
    existing_table out;
    out.name = table;
    // Views have a row in TABLES too, so the type tells them apart; their ENGINE is NULL and
    // becomes an empty text.
    out.view = text_of(kind[0][0]) == "VIEW";
    out.engine = text_of(kind[0][1]);

    // No default shows as NULL in COLUMN_DEFAULT (MariaDB writes DEFAULT NULL as the text NULL).
    const auto columns = con.rows(
        "SELECT COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, IS_NULLABLE, COLUMN_DEFAULT IS NOT NULL, "
        "EXTRA, COLLATION_NAME FROM information_schema.COLUMNS" +
        in_this_database("TABLE_SCHEMA", "TABLE_NAME", table) + " ORDER BY ORDINAL_POSITION");
    for (const auto& row : columns) {
        table_column c;
        c.name = text_of(row[0]);
        c.type = text_of(row[1]);
        c.data_type = lower(text_of(row[2]));
        c.not_null = text_of(row[3]) == "NO";
        const std::string extra = lower(text_of(row[5]));
        c.generated = extra.find("generated") != std::string::npos ||
                      extra.find("virtual") != std::string::npos ||
                      extra.find("persistent") != std::string::npos ||
                      extra.find("stored") != std::string::npos;
        // The query returns 1 or 0 instead of the default itself, so an empty default is not
        // mistaken for none. An AUTO_INCREMENT column has no default to show, yet the server fills
        // it when an insert leaves it out, so it counts as having one.
        c.has_default = text_of(row[4]) == "1" || extra.find("auto_increment") != std::string::npos;
        c.collation = text_of(row[6]);
        if (c.data_type == "enum" || c.data_type == "set") c.members = listed_members(c.type);
        out.columns.push_back(std::move(c));
    }

    // One row comes back for each column of a unique index. The comparison with 'PRIMARY' is 0 for
    // the primary key and 1 for the others, which puts it first; the other sort columns keep an
    // index's rows together and in key order.
    const auto keys = con.rows(
        "SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS" +
        in_this_database("TABLE_SCHEMA", "TABLE_NAME", table) +
        " AND NON_UNIQUE = 0 ORDER BY INDEX_NAME <> 'PRIMARY', INDEX_NAME, SEQ_IN_INDEX");
    for (const auto& row : keys) {
        // Relies on that order, as only the last key is compared: the rows (PRIMARY, a), (PRIMARY,
        // b), (u, c) make one key of a and b and one of c.
        if (out.unique_keys.empty() || out.unique_keys.back().name != text_of(row[0]))
            out.unique_keys.push_back({text_of(row[0]), {}});
        out.unique_keys.back().columns.push_back(text_of(row[1]));
    }
    return out;
}

std::vector<std::string> ties_to_table(mysql_connection& con, const std::string& table) {
    std::vector<std::string> ties;
    // Searched by the table referred to, so the table's own references to other tables are not
    // listed. The table holding the key may be in another database, which is why its schema is in
    // the text.
    const auto references = con.rows(
        "SELECT CONSTRAINT_SCHEMA, TABLE_NAME, CONSTRAINT_NAME FROM "
        "information_schema.REFERENTIAL_CONSTRAINTS" +
        in_this_database("UNIQUE_CONSTRAINT_SCHEMA", "REFERENCED_TABLE_NAME", table));
    for (const auto& row : references)
        ties.push_back("the foreign key `" + text_of(row[2]) + "` of table `" + text_of(row[0]) +
                       "`.`" + text_of(row[1]) + "`");
    const auto triggers =
        con.rows("SELECT TRIGGER_NAME, EVENT_MANIPULATION FROM information_schema.TRIGGERS" +
                 in_this_database("EVENT_OBJECT_SCHEMA", "EVENT_OBJECT_TABLE", table));
    for (const auto& row : triggers)
        ties.push_back("the trigger `" + text_of(row[0]) + "` (" + text_of(row[1]) + ")");
    return ties;
}

}  // namespace tabrovia
