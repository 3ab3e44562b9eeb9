#pragma once
// Where a cell error stands, in the words a spreadsheet user reads: 'sheet "Data", cell C7'.

#include <string>

#include "funcs/cell_text.h"
#include "funcs/statement_batches.h"

namespace tabrovia {

// 'sheet "NAME", cell C7', leaving out what the error does not know; empty when it knows
// neither.
std::string error_location(const conversion_error& error);

// 'sheet "NAME", row 500' for a refused statement of one row; 'sheet "NAME", rows 500 to 999,
// refused whole' for one of several rows.
std::string error_location(const statement_refused& error);

}  // namespace tabrovia
