#pragma once
// A table name the command line refuses, said by the rule it breaks ("a table name needs a
// letter; "2011" has none") rather than the window's "Please input a valid Mysql Table Name".

#include <string>

#include "funcs/name_letters.h"

namespace tabrovia {

// Why `table` is no table name under `rule`; empty when it is one.
std::string table_name_fault(const std::string& table, const name_rule& rule);

}  // namespace tabrovia
