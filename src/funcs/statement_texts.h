#pragma once
// The texts of the two statements a conversion produces: CREATE TABLE for the table definition
// and one INSERT per row with data. Built into caller-owned strings so that the per-row path
// reuses its buffer.

#include <string>
#include <string_view>

#include "field_grid.h"

namespace tabrovia {

std::string create_table_text(const std::string& table, const std::string& prefix,
                              const FieldGrid& grid);

// An INSERT text is built as: begin_insert, then append_insert_value for each column in order,
// then end_insert. begin_insert starts `out` afresh, keeping its capacity for the next row.
// Table names stand in backquotes in both statements. A value is an SQL value as
// append_field_value makes it: quoted and escaped already, a bare number, or NULL.
void begin_insert(std::string& out, const std::string& table);
void append_insert_value(std::string& out, std::string_view value, bool first);
void end_insert(std::string& out);

// Appends `s` escaped for a single-quoted MySQL string literal.
void append_escaped(std::string& out, std::string_view s);

}  // namespace tabrovia
