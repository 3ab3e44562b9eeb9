#pragma once
// Where a cell error stands, in the words a spreadsheet user reads: 'sheet "Data", cell C7'.

#include <string>

#include "funcs/cell_text.h"

namespace tabrovia {

// 'sheet "NAME", cell C7', leaving out what the error does not know; empty when it knows
// neither.
std::string error_location(const conversion_error& error);

}  // namespace tabrovia
