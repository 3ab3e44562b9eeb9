#pragma once
// A DECIMAL's scale by the server that gets the table: MariaDB takes up to 38 decimals,
// MySQL 30. A script may be loaded into either, so it keeps to MySQL's.

#include <vector>

#include "check_report.h"
#include "value_check.h"

namespace tabrovia {

// The problems of `fields` whose DECIMAL scale passes MySQL's, unless the rows go to a
// MariaDB server.
void check_decimal_scales(const std::vector<checked_field>& fields, rows_target target,
                          check_report& report);

}  // namespace tabrovia
