#pragma once
// The collation of a column of an existing table, by which the server compares its texts
// (in a unique key among others).

#include <cstddef>
#include <string>

#include "../engines/mysql/mysql_connection.h"

namespace tabrovia {

// The collation of the column at `position` (1-based) of `table` in the current database;
// empty for a column that holds no text, or a table that is not there.
std::string column_collation(mysql_connection& con, const std::string& table,
                             std::size_t position);

}  // namespace tabrovia
