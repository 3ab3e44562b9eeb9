#pragma once
// A sheet as the window's sheet list shows it: its name, and whether the workbook hides it, so
// that a hidden sheet is not taken for one the user sees in the spreadsheet.

#include <QString>
#include <cstddef>

#include "funcs/field_grid.h"

namespace tabrovia {

// "Data", "Old (hidden)", "Codes (very hidden)" for entry `at` of `sheets`.
QString sheet_item_text(const sheet_list& sheets, std::size_t at);

}  // namespace tabrovia
