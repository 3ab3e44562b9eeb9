#pragma once
// The lines of --list-sheets: a sheet a line, a hidden one marked after a tab, so that the
// first field of each line is still the name that --sheet takes.

#include <string>
#include <vector>

#include "engines/workbook.h"

namespace tabrovia {

// "Data", "Old\thidden", "Codes\tvery hidden" (shown again only by a macro).
std::vector<std::string> sheet_listing(const workbook& book);

}  // namespace tabrovia
