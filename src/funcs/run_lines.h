#pragma once
// What a run says it did, in the same words on the command line and in the window: on success
// one summary line; after a failure or a stop, once its rows had begun, how many of them are
// where.

#include <chrono>
#include <string>

namespace tabrovia {

class mysql_connection;

// Where a run's rows go.
struct run_place {
    std::string table;
    // The script as the user named it ("standard output" for "-"); empty for a server.
    std::string file;
    // For a server: "127.0.0.1:3306/shop".
    std::string server;
    // The script holds a CREATE TABLE before the rows (not so when appending).
    bool creates_table = true;
};

// What a run did to a table that was there, beyond adding rows to it.
struct table_outcome {
    std::string counts;      // "1,150 updated, 40 inserted, 14 unchanged"; empty for none
    std::string emptied_by;  // the statement that emptied it first; empty for none
};

// "HOST:PORT/DATABASE" of the open connection, "DATABASE on socket PATH" by a socket; "the
// server/DATABASE" when it is closed.
std::string server_place(const mysql_connection& con, const std::string& database);

// The run's rows in `table`: what it holds now, less the `before` it held before the run.
// Asked of the server, since the rows of a refused INSERT of several rows before the one at
// fault stay in a MyISAM table; `delivered` when the server can't be asked.
int rows_in_table(mysql_connection& con, const std::string& table, long long before,
                  int delivered);

// "2,000 rows into table `orders` on 127.0.0.1:3306/shop in 3.2 s", or "2,000 rows of table
// `orders` into out.SQL in 3.2 s".
// With `outcome`: "1,204 rows: 1,150 updated, 40 inserted, 14 unchanged in table `orders` on
// ...", or "... into table `orders` on ..., emptied first by TRUNCATE TABLE, in 3.2 s".
std::string success_line(const run_place& place, int rows,
                         std::chrono::steady_clock::duration took,
                         const table_outcome& outcome = {});

// "1,499 of 2,000 rows are in table `orders` on 127.0.0.1:3306/shop", or "out.SQL is
// incomplete: it holds the CREATE TABLE and 699 of 2,000 rows".
std::string rows_left_line(const run_place& place, int rows, int offered);

// What an all-or-nothing run that failed or was stopped left on the server: "nothing changed:
// table `orders` on 127.0.0.1:3306/shop is as it was".
std::string nothing_changed_line(const run_place& place);

}  // namespace tabrovia
