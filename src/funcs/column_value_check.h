#pragma once
// What the value check holds beyond a column's type when the rows go into a table that is
// there: a NULL into a column that takes none, a value that an ENUM or SET does not list, and
// for the keyed modes a key that is missing or that an earlier row has already.

#include <string>
#include <vector>

#include "../engines/workbook.h"
#include "check_report.h"
#include "column_mapping.h"
#include "locale_format.h"

namespace tabrovia {

// The check of the cells of the active worksheet of `book` over `range`, from `first_row`
// (counted from the range's first row), written as `values` gives them into the columns of
// `mapping`. `key` names the columns of the keyed modes' key (empty for none), which take no
// NULL and no repeat.
void check_column_values(workbook& book, const used_range& range, int first_row,
                         const column_mapping& mapping, const value_settings& values,
                         const std::vector<std::string>& key, const locale_format& loc,
                         check_report& report);

}  // namespace tabrovia
