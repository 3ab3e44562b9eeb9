#pragma once
// LOAD DATA LOCAL served from memory. Every handle gets this local-infile handler before it
// connects, so that the client library's own, which opens whatever file the server names,
// never runs: a server may answer any statement with a request for a file (a hostile one asks
// for /etc/passwd). The handler serves the bytes of the load in progress, and only under the
// name its statement gave; any other request gets nothing, and the statement fails saying so.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

#include "statement_round_trips.h"

namespace tabrovia {

// The rows of one LOAD DATA LOCAL INFILE: the name its statement gives the file, and where the
// bytes come from.
struct local_rows {
    std::string name;
    // Fills up to `size` bytes at `out`, returning how many; 0 ends the rows. What it throws
    // ends the load, and is thrown again once the server has answered.
    std::function<std::size_t(char* out, std::size_t size)> read;
};

// What the handler of one handle serves: the load in progress, if any, and why it refused or
// failed.
struct local_infile_slot {
    local_rows* serving = nullptr;
    std::string refusal;
    std::exception_ptr failure;
};

// Makes `slot` the handler's for the handle of `c`; before it connects.
void install_local_infile_handler(mysql_client c, local_infile_slot& slot);

// What a finished LOAD DATA reports.
struct load_outcome {
    unsigned long long rows = 0;
    unsigned warnings = 0;
};

// Runs `statement`, a LOAD DATA LOCAL INFILE naming `rows.name`, with `slot` serving `rows`.
// Throws mysql_failure (with the handler's words where it refused), or what rows.read threw.
load_outcome load_local(mysql_client c, local_infile_slot& slot, std::string_view statement,
                        local_rows& rows);

}  // namespace tabrovia
