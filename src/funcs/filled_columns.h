#pragma once
// The columns that a transfer's rows fill, whether the run makes the table or writes into one
// that is there: the list its statements name, the column of each sheet field (so that a
// server's words about a column lead back to the sheet's cell), and their types (some types
// read a loaded or bound text otherwise than an INSERT's literal).

#include <string>
#include <vector>

#include "field_grid.h"

namespace tabrovia {

struct column_mapping;
struct table_layout;

struct filled_columns {
    std::string list;                // " (`a`,`b`)", or empty where the values go by position
    std::vector<std::string> names;  // the column of each field row; empty for one left out
    std::vector<std::string> types;  // the type of each column filled
};

// The columns of a table made from the field rows of `grid`.
filled_columns filled_columns_of(const std::string& prefix, const FieldGrid& grid,
                                 const table_layout& layout);

// The columns of a table that is there, as `mapping` fills them.
filled_columns filled_columns_of(const column_mapping& mapping);

}  // namespace tabrovia
