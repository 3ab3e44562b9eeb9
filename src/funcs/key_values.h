#pragma once
// The values of the field made the PRIMARY KEY (--primary-key), held before anything is written
// or sent: each must be there and differ from every other, as the server will ask. A run that
// would fail half-way at a duplicate fails before its first statement instead, naming the
// cells.

#include <string>
#include <string_view>

#include "../engines/workbook.h"
#include "field_grid.h"
#include "field_value.h"
#include "locale_format.h"

namespace tabrovia {

// Reads column `key_column` (1-based within `range`) of the rows with data from `first_row` to
// the last (counted from the range's first row) of the active worksheet of `book`, named
// `sheet` in the message, each value as the INSERTs write it into the field row `field` and
// compared as the server compares the values of its column, texts under `collation`
// (key_form.h). Throws
// std::runtime_error naming the empty key cells, those holding an error value and the cells
// of each duplicate (the first ten problems).
void check_key_values(workbook& book, const std::string& sheet, const used_range& range,
                      int first_row, int key_column, const field_row& field,
                      std::string_view collation, bool empty_null, const locale_format& loc);

}  // namespace tabrovia
