#pragma once
// Two fields whose names are one to the server ("Größe" typed for one, "größe" proposed for
// another) make the CREATE TABLE fail with "Duplicate column name" after the run has begun;
// the check names them first.

#include <vector>

#include "check_report.h"
#include "value_check.h"

namespace tabrovia {

void check_field_name_clashes(const std::vector<checked_field>& fields, check_report& report);

}  // namespace tabrovia
