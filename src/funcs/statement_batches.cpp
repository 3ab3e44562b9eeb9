#include "statement_batches.h"

#include <utility>

#include "../engines/mysql/mysql_connection.h"

namespace tabrovia {

namespace {

// Enough statements to a round trip that the wait for it is small beside the server's work;
// few enough that the gauge and the window still move often.
constexpr std::size_t max_batch_statements = 1000;
constexpr std::size_t max_batch_bytes = std::size_t{1} << 20;

}  // namespace

bool statement_batches::add(const row_statement& statement) {
    const bool sent = text_.size() + statement.text.size() > max_batch_bytes && flush();
    text_ += statement.text;
    statements_.push_back({statement.first_row, statement.last_row, statement.rows, {}});
    return (statements_.size() >= max_batch_statements && flush()) || sent;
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
