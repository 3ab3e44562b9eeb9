#pragma once
// The texts of the two statements a conversion produces: CREATE TABLE for the table definition
// and one INSERT per row with data. Built into caller-owned strings so that the per-row path
// reuses its buffer.

#include <string>
#include <string_view>
#include <vector>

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
    // COLLATE=NAME after the character set; empty leaves the server's default for utf8mb4.
    std::string collation = {};
};

// The layout that `settings` ask for; no engine there keeps MyISAM.
table_layout layout_of(const export_settings& settings);

// The field row (0-based) that `key` names, by the field's name or the column's, in any
// letter case; throws when it names none.
std::size_t key_field(const std::string& prefix, const FieldGrid& grid, const std::string& key);

// Throws when layout.primary_key names no field.
std::string create_table_text(const std::string& table, const std::string& prefix,
                              const FieldGrid& grid, const table_layout& layout = {});

// A field row's type as the CREATE TABLE writes it: "VARCHAR(255)", "DECIMAL(12,2)", "DATE".
std::string created_field_type(const field_row& row);

// Whether the CREATE TABLE writes a field row's Length after its Field Type, as "(LENGTH)":
// the character types, INT, and DECIMAL/NUMERIC whose Length is "precision,scale".
bool takes_length(const std::string& type);
// The field name prefix as the CREATE TABLE puts it before the names.
std::string table_prefix(const std::string& prefix);
// The column name of a field row in the CREATE TABLE, after `filtered_prefix` (table_prefix).
std::string column_name(const field_row& row, const std::string& filtered_prefix);

// The table's column of each field row, in order.
std::vector<std::string> column_names(const std::string& prefix, const FieldGrid& grid);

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

// `name` in backquotes, as a table or column name stands in every statement.
std::string quoted_name(std::string_view name);

// "DROP TABLE IF EXISTS `table`;", for a table to be made anew.
std::string drop_table_text(const std::string& table);
// The query that lists the columns of `table`, one a row.
std::string show_columns_text(const std::string& table);
// The LOAD DATA LOCAL INFILE that reads the rows' stream (load_data_stream.h), named `name`,
// into `table`; `columns` is insert_columns_text's list, or empty for every column in order.
std::string load_data_text(const std::string& name, const std::string& table,
                           std::string_view columns);
// The query that counts the rows of `table`.
std::string count_rows_text(const std::string& table);

// Appends `s` escaped for a single-quoted MySQL string literal.
void append_escaped(std::string& out, std::string_view s);
// Whether append_escaped would change any character of `s`.
bool needs_escaping(std::string_view s);

}  // namespace tabrovia
