#pragma once
// A table that would hold no row: an empty worksheet, or a range outside its used range, would
// make a table of one made-up field and no data, which no user asks for. It is refused before
// anything is written.

#include <optional>
#include <string>

#include "../engines/workbook.h"
#include "sheet_range.h"

namespace tabrovia {

// Whether `table` (a worksheet, or the part of one a range shows) offers a row of data, below
// its first row when that holds the names: a worksheet without any used cell shows as one
// empty cell.
bool table_has_data(workbook& table, bool names);

// The refusal of the table of sheet `sheet` over `range` that holds no used cell.
std::string no_data_refusal(const std::string& sheet, const std::optional<sheet_range>& range);

}  // namespace tabrovia
