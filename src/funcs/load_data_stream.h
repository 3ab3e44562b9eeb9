#pragma once
// The rows of a transfer streamed to the server as LOAD DATA LOCAL INFILE, from memory: each
// row a line, its values tab-separated, written as the exact inverse of the server's reading
// with FIELDS TERMINATED BY '\t' ESCAPED BY '\\' LINES TERMINATED BY '\n' (NULL as \N). The
// server reads the "file" through the connection's local-infile handler, a chunk of rows a
// statement.
//
// LOAD DATA LOCAL takes a value the column can't hold changed, with a warning, and skips a
// duplicate key, on MariaDB and MySQL alike: the rows go in one transaction (a chunk each
// where the server limits transactions), and any warning rolls it back and names the cells.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "../engines/workbook.h"
#include "commit_chunks.h"
#include "row_statements.h"

namespace tabrovia {

class mysql_connection;
class main_window_values;

// Appends one row's line to `out`, from its values as an INSERT lists them (the texts of
// append_field_value, joined by commas).
void append_load_data_line(std::string& out, std::string_view insert_values);

// Where the rows go, and how a warning's row and column are named on the sheet.
struct load_data_target {
    std::string table;
    std::string columns;                    // insert_columns_text
    // The column of each field, in the sheet's order; empty for a field left out.
    std::vector<std::string> column_names;
    std::string sheet;
    used_range range;
    // Each chunk committed on its own, where the server limits what one transaction holds.
    bool commit_each_chunk = false;
    // The rows join a transaction that the caller holds (--atomic append, several tables):
    // the load begins, commits and rolls back nothing, and its rows count once loaded.
    bool held = false;
    // The sheet column of each field, where a view leaves sheet columns out (sheet_columns_of);
    // empty: the fields stand side by side from range.first_col.
    std::vector<int> sheet_columns;
};

// The sheet column of each column of `range`, as `book` (whose used() gave it) names them;
// taken before the rows are read, since the readers are theirs then.
std::vector<int> sheet_columns_of(const workbook& book, const used_range& range);

// The server refused the first LOAD DATA LOCAL before it read any row (its local_infile is
// off, or the connection did not announce it): nothing was loaded or taken from the rows.
class load_data_refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Streams the statements' rows into the target, `limits` rows and bytes to a LOAD DATA,
// moving the window's gauge and giving it its turn as the rows go. `counted` is told of rows
// once they are committed. Throws load_data_refused, statement_refused for a warning (naming the sheet row; its
// message names the cells), mysql_failure for a refusal, and what the window's turn throws;
// what was not committed is rolled back first.
void load_data_rows(mysql_connection& con, row_statements& statements,
                    const load_data_target& target, chunk_limits limits,
                    main_window_values& window,
                    const std::function<void(const row_statement&)>& counted);

}  // namespace tabrovia
