#pragma once
// Readies the server for a transfer, as the wizard's Connect and its checks before the export
// do: connects, makes sure the database exists and that no table of the name is in it yet.

#include <string>

#include "cli_options.h"
#include "funcs/main_window_values.h"

namespace tabrovia {

// Connects `window.con1()` with `server` and `password` and makes the database current.
// Returns false after a notice when the table `table` exists already; throws when the server
// can't be reached, refuses the login or has no such database.
bool prepare_server(main_window_values& window, const server_options& server,
                    const std::string& password, const std::string& table);

}  // namespace tabrovia
