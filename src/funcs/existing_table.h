#pragma once
// A table that is there already, as the server describes it: the model that rows appended to
// it, or kept in step with a sheet, are held against. Read once before anything is written.

#include <optional>
#include <string>
#include <vector>

namespace tabrovia {

class mysql_connection;

struct table_column {
    std::string name;
    std::string type;       // as the server shows it: "int(11) unsigned", "enum('a','b')"
    std::string data_type;  // its first word, lower case: "int", "enum"
    bool not_null = false;
    // Whether a row may leave it out: it has a default, is filled by the server
    // (AUTO_INCREMENT) or is computed (a generated column, which takes no value at all).
    bool has_default = false;
    bool generated = false;
    std::string collation;
    std::vector<std::string> members;  // the values of an ENUM or SET

    // Whether an INSERT must give it a value.
    bool required() const { return not_null && !has_default && !generated; }
};

// A PRIMARY or UNIQUE key: no two rows have the same values in its columns.
struct table_key {
    std::string name;
    std::vector<std::string> columns;
};

struct existing_table {
    std::string name;
    std::string engine;  // empty for a view
    bool view = false;
    std::vector<table_column> columns;
    std::vector<table_key> unique_keys;  // the primary key first

    // The column named `name` as the server compares column names (in any letter case).
    const table_column* column(const std::string& name) const;
};

// The table `table` of the current database; none when there is no such table or view.
std::optional<existing_table> read_existing_table(mysql_connection& con,
                                                  const std::string& table);

// What an ENUM's or SET's type text lists: "enum('a','it''s')" gives a and it's.
std::vector<std::string> listed_members(const std::string& type);

// Whether two column names are the same to the server.
bool same_column_name(const std::string& a, const std::string& b);

// What stays tied to a table by its name and would be left pointing at the old table, or be
// lost, were it renamed away and a new one put in its place: other tables' foreign keys into
// it, its triggers. Each as a line that names it.
std::vector<std::string> ties_to_table(mysql_connection& con, const std::string& table);

}  // namespace tabrovia
