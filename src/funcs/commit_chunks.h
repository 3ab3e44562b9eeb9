#pragma once
// The rows of a transfer into a table with transactions committed a chunk at a time. Under
// autocommit InnoDB writes its log to disk once a statement; a transaction of many rows
// writes it once. A chunk stays well under what clusters take in one transaction (Galera's
// write sets, Group Replication's and TiDB's transaction limits), so no transaction grows
// with the sheet. A row counts as in the table once its chunk is committed, and a run that
// ends early (a refused row, an interrupt, a cell that can't be made) commits the rows that
// took effect before it, as a statement a row would have left them.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "row_statements.h"

namespace tabrovia {

class mysql_connection;
struct server_needs;

// The most one chunk holds: rows and bytes of statement text (a write set is about as large).
struct chunk_limits {
    std::uint64_t rows = 100000;
    std::uint64_t bytes = std::uint64_t{32} << 20;
};

// Chunks at most half of what the server says one transaction may hold, else the defaults.
chunk_limits chunk_limits_for(const server_needs& needs);

// The limit that keeps one transaction of `rows` rows from being taken whole: a text naming
// it and the variable that sets it, for a run that must be one transaction; empty when none
// is known to stand in the way.
std::string transaction_too_large(const server_needs& needs, long long rows);

class commit_chunks {
public:
    // `counted` is told of each statement's rows once they are committed.
    commit_chunks(mysql_connection& con, chunk_limits limits,
                  std::function<void(const row_statement&)> counted);
    // Commits what took effect and goes back to autocommit, however the run ends; a failure
    // to do so leaves those rows uncounted.
    ~commit_chunks();
    commit_chunks(const commit_chunks&) = delete;
    commit_chunks& operator=(const commit_chunks&) = delete;

    // Whether `statement` still fits in the chunk with those planned for it; a chunk takes
    // at least one statement.
    bool room_for(const row_statement& statement) const;
    // `statement` goes into this chunk.
    void plan(const row_statement& statement);
    // A statement took effect in the open chunk.
    void took_effect(const row_statement& statement);
    // Commits what took effect and begins the next chunk. Throws what the server says.
    void commit();
    // Commits the last chunk and goes back to autocommit. Throws what the server says.
    void finish();

private:
    mysql_connection& con_;
    chunk_limits limits_;
    std::function<void(const row_statement&)> counted_;
    bool open_ = false;
    row_statement pending_{0, 0, 0, {}};  // took effect, not yet committed
    std::uint64_t planned_rows_ = 0;
    std::uint64_t planned_bytes_ = 0;
};

}  // namespace tabrovia
