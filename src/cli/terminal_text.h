#pragma once
// Text from a workbook or a server on its way to a terminal. Sheet names, cell texts and server
// messages are anyone's to write: a control character in them (ESC [2J clears the screen,
// others move the cursor, retitle the window or answer back) must reach the terminal as
// something to read, not as a command.

#include <cstdio>
#include <string>
#include <string_view>

namespace tabrovia {

// `text` with every control character written as \xHH: the C0 controls, DEL, and the C1
// controls in their UTF-8 form (two escapes each). A backslash stays as it is.
std::string escape_controls(std::string_view text);

// The columns of the terminal that `out` writes to; 80 when it is none.
int terminal_width(std::FILE* out);

}  // namespace tabrovia
