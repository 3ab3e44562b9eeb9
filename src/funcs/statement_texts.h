#pragma once
// The texts of the two statements a conversion produces: CREATE TABLE for the table definition
// and one INSERT per row with data. Built into caller-owned strings so that the per-row path
// reuses its buffer.

#include <string>
#include <string_view>

#include "export_settings.h"
#include "field_grid.h"

namespace tabrovia {

// What a CREATE TABLE says beyond its fields: the engine and the key.
struct table_layout {
    std::string engine = "MyISAM";
    // A field made the PRIMARY KEY, by its name as the grid or the table shows it.
    std::string primary_key;
    // A column added first, BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY.
    std::string id_column;
};

// The layout that `settings` ask for; no engine there keeps MyISAM.
table_layout layout_of(const export_settings& settings);

// Throws when layout.primary_key names no field.
std::string create_table_text(const std::string& table, const std::string& prefix,
                              const FieldGrid& grid, const table_layout& layout = {});

// " (`a`,`b`)": the columns an INSERT names where the table has an id column before the
// fields; empty otherwise, where the values go in by position.
std::string insert_columns_text(const std::string& prefix, const FieldGrid& grid,
                                const table_layout& layout);

// An INSERT text is built as: begin_insert, then append_insert_value for each column in order,
// then end_insert. begin_insert starts `out` afresh, keeping its capacity for the next row.
// An INSERT of several rows has next_insert_row between one row's values and the next's.
// Table names stand in backquotes in every statement. A value is an SQL value as
// append_field_value makes it: quoted and escaped already, a bare number, or NULL. A value
// may also be made in place: begin_insert_value, then the value appended to `out`.
void begin_insert(std::string& out, const std::string& table, std::string_view columns = {});
void append_insert_value(std::string& out, std::string_view value, bool first);
void begin_insert_value(std::string& out, bool first);
void next_insert_row(std::string& out);
void end_insert(std::string& out);

// "DROP TABLE IF EXISTS `table`;", for a table to be made anew.
std::string drop_table_text(const std::string& table);
// The query that lists the columns of `table`, one a row.
std::string show_columns_text(const std::string& table);
// The query that counts the rows of `table`.
std::string count_rows_text(const std::string& table);

// Appends `s` escaped for a single-quoted MySQL string literal.
void append_escaped(std::string& out, std::string_view s);
// Whether append_escaped would change any character of `s`.
bool needs_escaping(std::string_view s);

}  // namespace tabrovia
