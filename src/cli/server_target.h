#pragma once
// Readies the server for a transfer, as the wizard's Connect and its checks before the export
// do: connects, makes sure the database exists, and that a table of the name is there or not
// as --if-exists asks.

#include <string>

#include "cli_options.h"
#include "terminal_window_values.h"

namespace tabrovia {

class interrupt_watch;

// Connects `window.con1()` with `server`. The password is TABROVIA_PASSWORD's, else the
// option files', else typed on the terminal once the server has refused the login without
// one. Throws when the server can't be reached or refuses the login.
void connect_server(terminal_window_values& window, const server_options& server,
                    const interrupt_watch& signals);

// Makes the database of `server` current on the connected `window.con1()`. Returns false
// after a notice when the table `table` exists and `existing` is fail; throws when the server
// has no such database.
bool prepare_server(terminal_window_values& window, const server_options& server,
                    if_exists existing, const std::string& table);

}  // namespace tabrovia
