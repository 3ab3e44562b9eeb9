#include "statement_batches.h"

#include <utility>

#include "../engines/mysql/mysql_connection.h"

namespace tabrovia {

bool statement_batches::add(const row_statement& statement) {
    const bool sent = text_.size() + statement.text.size() > max_bytes_ && flush();
    if (statement.text.size() > max_bytes_)
        throw statement_refused(
            "The INSERT is " + std::to_string(statement.text.size()) +
                " bytes long, more than the server takes in one packet (max_allowed_packet " +
                std::to_string(max_bytes_) + "); nothing of it was sent",
            statement.first_row, statement.last_row);
    text_ += statement.text;
    statements_.push_back({statement.first_row, statement.last_row, statement.rows, {}});
    return (statements_.size() >= max_statements_ && flush()) || sent;
}

bool statement_batches::flush() {
    if (statements_.empty()) return false;
    // Taken out first: a batch that failed is not sent again.
    std::string text = std::exchange(text_, {});
    std::vector<row_statement> statements = std::exchange(statements_, {});
    std::size_t done = 0;
    try {
        con_.exec_batch(text, statements.size(), [&](std::size_t i) {
            done = i + 1;
            done_(statements[i]);
        });
    } catch (const mysql_failure& e) {
        if (!e.from_server() || done >= statements.size()) throw;
        // The server stopped at the statement after the last one done.
        const row_statement& refused = statements[done];
        throw statement_refused(e.what(), refused.first_row, refused.last_row);
    }
    // Both keep their capacity for the next batch.
    text_ = std::move(text);
    text_.clear();
    statements_ = std::move(statements);
    statements_.clear();
    return true;
}

}  // namespace tabrovia
