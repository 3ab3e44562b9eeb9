#include "commit_chunks.h"

#include <algorithm>
#include <exception>
#include <string>

#include "../engines/mysql/mysql_connection.h"
#include "../engines/mysql/server_needs.h"
#include "grouped_number.h"

namespace tabrovia {

chunk_limits chunk_limits_for(const server_needs& needs) {
    chunk_limits limits;
    // Half: a write set holds more than the rows' texts (keys, row images, headers).
    if (needs.transaction_rows_limit > 0)
        limits.rows = std::max<std::uint64_t>(1, std::min(limits.rows, needs.transaction_rows_limit / 2));
    if (needs.transaction_bytes_limit > 0)
        limits.bytes = std::max<std::uint64_t>(
            1, std::min(limits.bytes, needs.transaction_bytes_limit / 2));
    return limits;
}

std::string transaction_too_large(const server_needs& needs, long long rows) {
    if (needs.transaction_rows_limit == 0 ||
        static_cast<std::uint64_t>(rows) <= needs.transaction_rows_limit)
        return {};
    return "the server takes at most " +
           grouped(static_cast<long long>(needs.transaction_rows_limit)) +
           " rows in one transaction (" + needs.transaction_rows_name + ") and the sheet offers " +
           grouped(rows);
}

commit_chunks::commit_chunks(mysql_connection& con, chunk_limits limits,
                             std::function<void(const row_statement&)> counted)
    : con_(con), limits_(limits), counted_(std::move(counted)) {
    // Every statement from here opens a transaction when none is open, so that no row
    // commits on its own.
    con_.exec_sql("SET SESSION autocommit = 0");
    open_ = true;
}

commit_chunks::~commit_chunks() {
    if (!open_) return;
    try {
        commit();
        con_.exec_sql("SET SESSION autocommit = 1");
    } catch (const std::exception&) {
        // The fault that ended the run is the one to tell; the rows of the chunk are not
        // counted, and the server rolls them back with the connection.
    }
}

void commit_chunks::took_effect(const row_statement& statement) {
    if (pending_.rows == 0) pending_.first_row = statement.first_row;
    pending_.rows += statement.rows;
    pending_.last_row = statement.last_row;
}

bool commit_chunks::room_for(const row_statement& statement) const {
    return planned_rows_ == 0 ||
           (planned_rows_ + static_cast<std::uint64_t>(statement.rows) <= limits_.rows &&
            planned_bytes_ + statement.text.size() <= limits_.bytes);
}

void commit_chunks::plan(const row_statement& statement) {
    planned_rows_ += static_cast<std::uint64_t>(statement.rows);
    planned_bytes_ += statement.text.size();
}

void commit_chunks::commit() {
    con_.exec_sql("COMMIT");
    const row_statement committed = pending_;
    pending_ = {0, 0, 0, {}};
    planned_rows_ = 0;
    planned_bytes_ = 0;
    if (committed.rows > 0) counted_(committed);
}

void commit_chunks::finish() {
    commit();
    open_ = false;
    con_.exec_sql("SET SESSION autocommit = 1");
}

}  // namespace tabrovia
