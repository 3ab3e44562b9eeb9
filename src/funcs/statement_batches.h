#pragma once
// The statements of a transfer sent many to a round trip: gathered up to 1,000 statements or
// 1 MiB of text, whichever comes first, sent as one text, and their results read in turn.
// Each statement still takes effect on its own; the server runs none after a refused one.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "row_statements.h"

namespace tabrovia {

class mysql_connection;

// A statement the server refused, with the rows it held (counted as row_statement's until
// the run names them by their sheet rows).
class statement_refused : public std::runtime_error {
public:
    statement_refused(const std::string& message, int first_row, int last_row)
        : std::runtime_error(message), first_row(first_row), last_row(last_row) {}
    std::string sheet;  // worksheet name, when known
    int first_row;
    int last_row;
};

class statement_batches {
public:
    // `done` is called for each statement once it has taken effect, in order.
    statement_batches(mysql_connection& con, std::function<void(const row_statement&)> done)
        : con_(con), done_(std::move(done)), max_bytes_(max_batch_bytes),
          max_statements_(max_batch_statements) {}

    // Enough statements to a round trip that the wait for it is small beside the server's
    // work; few enough that the gauge and the window still move often.
    static constexpr std::size_t max_batch_statements = 1000;
    static constexpr std::size_t max_batch_bytes = std::size_t{1} << 20;

    // Adds a copy of `statement`, sending the gathered batch first when it would grow past
    // its limits; true when a batch went out. Throws statement_refused.
    bool add(const row_statement& statement);
    // Sends what is gathered; true when anything went out. Throws statement_refused.
    bool flush();

    // What the server takes: up to `bytes` of text in one round trip (max_allowed_packet),
    // and one statement to a round trip where it takes no more. A single statement longer
    // than `bytes` is refused without being sent.
    void fit_server(std::size_t bytes, bool several_statements) {
        max_bytes_ = bytes;
        max_statements_ = several_statements ? max_statements_ : 1;
    }

private:
    mysql_connection& con_;
    std::function<void(const row_statement&)> done_;
    std::string text_;
    std::vector<row_statement> statements_;  // without their texts, which are in text_
    std::size_t max_bytes_;
    std::size_t max_statements_;
};

}  // namespace tabrovia
