#pragma once
// The server password: from the environment variable TABROVIA_PASSWORD, else typed on the
// terminal without echo. It is never printed.

#include <string>

namespace tabrovia {

// Throws std::runtime_error when the variable is unset and there is no terminal to ask on.
std::string server_password(const std::string& user, const std::string& host);

}  // namespace tabrovia
