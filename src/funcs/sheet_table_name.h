#pragma once
// The table a sheet of a run of several goes into: the sheet's name after a prefix, filtered
// as a typed table name is. The window proposes it for each chosen sheet, the command line
// takes it for --all-sheets and repeated --sheet.

#include <string>

#include "name_letters.h"

namespace tabrovia {

// May be empty, or begin with other than a letter: the caller says which sheet gives no name.
std::string sheet_table_name(const std::string& sheet, const std::string& prefix,
                             const name_rule& rule);

}  // namespace tabrovia
