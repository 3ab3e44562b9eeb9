/*
 * Looks up one column's collation in information_schema, in the connection's current database.
 */
#include "column_collation.h"

#include <vector>

#include "statement_texts.h"

namespace tabrovia {

std::string column_collation(mysql_connection& con, const std::string& table,
                             std::size_t position) {
    std::string query =
        "SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
        "AND TABLE_NAME = '";
    append_escaped(query, table);
    query += "' AND ORDINAL_POSITION = " + std::to_string(position);
    const std::vector<std::string> names = con.first_column(query);
    // No row comes back for a missing table or position, and front() of an empty vector would be
    // undefined.
    return names.empty() ? std::string() : names.front();
}

}  // namespace tabrovia
