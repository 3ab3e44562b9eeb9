#pragma once
// What tabrovia-convert says a run left: on success one summary line, after a failure or an
// interrupt once the rows had begun how many of them are where.

#include <chrono>
#include <string>

#include "cli_options.h"
#include "terminal_window_values.h"

namespace tabrovia {

// "2,000 rows into table `orders` on 127.0.0.1:3306/shop in 3.2 s", or "... into out.SQL ...".
std::string success_line(const cli_options& options, terminal_window_values& window,
                         std::chrono::steady_clock::duration took);

// "1,499 of 2,000 rows are in table `orders` on 127.0.0.1:3306/shop", or "out.SQL is
// incomplete: it holds the CREATE TABLE and 699 of 2,000 rows"; empty before the rows began.
std::string rows_left_line(const cli_options& options, terminal_window_values& window);

}  // namespace tabrovia
