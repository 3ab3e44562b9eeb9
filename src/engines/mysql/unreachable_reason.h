#pragma once
// When a server can't be reached, the client library gives the reason as a bare number:
// "Can't connect to server on 'localhost' (115)", the state its own waiting socket was left
// in rather than what went wrong. A plain TCP connection to the same host and port tells it
// in words the user can act on.

#include <string>

namespace tabrovia {

// "nothing answers at localhost:3307: connection refused", "no host is known by the name
// db1: Name or service not known", "nothing answers at 10.0.0.9:3306 within 5 seconds"; empty
// when the host and port answer now.
std::string unreachable_reason(const std::string& host, int port);

}  // namespace tabrovia
