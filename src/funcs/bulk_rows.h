#pragma once
// The rows of a transfer sent by MariaDB's array binding: each statement's rows one
// execution of a prepared INSERT, its values bound as the texts the INSERT lists (NULL as
// NULL), a chunk to a transaction as batched INSERTs go. A refused execution is taken back
// whole by a table with transactions; its rows are then sent again as INSERTs a row at a
// time, so that the refusal names the one sheet row at fault.

#include <functional>
#include <string_view>

#include "commit_chunks.h"
#include "row_statements.h"

namespace tabrovia {

class bulk_statement;
class main_window_values;
class mysql_connection;

// Adds one row's values, as an INSERT lists them, to the rows of `bulk`'s next execution.
void add_bulk_row(bulk_statement& bulk, std::string_view insert_values);

// Sends the statements' rows, a chunk to a transaction unless the run holds one already
// (`chunked` false); `count` is told of rows once they are in the table for good. Throws
// statement_refused naming the row at fault, mysql_failure, and what the window's turn throws.
void send_bulk(mysql_connection& con, row_statements& statements, const chunk_limits& limits,
               bool chunked, main_window_values& window,
               const std::function<void(const row_statement&)>& count);

}  // namespace tabrovia
