#pragma once
// The dump file's path from the name chosen in the save dialog.

#include <string>

namespace tabrovia {

// Keeps the folder part as chosen; in the file-name part (after the last '/') removes every
// ".SQL" in any mix of upper and lower case, in one pass from left to right, then appends
// ".SQL". So "out" and "out.sql" both give "out.SQL".
std::string dump_path(const std::string& chosen);

}  // namespace tabrovia
