#pragma once
// The server password typed on the terminal without echo. It is never printed.

#include <string>

namespace tabrovia {

class interrupt_watch;

// Asks for the password of `user` at `where`. Throws std::runtime_error when there is no
// terminal to ask on, and run_interrupted on Ctrl-C, with the terminal's echo back on.
std::string typed_password(const std::string& user, const std::string& where,
                           const interrupt_watch& signals);

}  // namespace tabrovia
