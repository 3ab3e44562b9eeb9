#pragma once
// The statements of a transfer sent many to a round trip: gathered up to 1,000 statements or
// 1 MiB of text, whichever comes first, sent as one text, and their results read in turn.
// Each statement still takes effect on its own; the server runs none after a refused one.
// A refused INSERT of several rows is sent again a row at a time, so that the refusal names
// the one row at fault; a round trip that brings back fewer results than it carried (a
// proxy that passes on only the first statement) sends the rest one to a round trip.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "row_statements.h"

namespace tabrovia {

class mysql_connection;
class mysql_failure;

// A statement the server refused, with the rows it held (counted as row_statement's until
// the run names them by their sheet rows).
class statement_refused : public std::runtime_error {
public:
    statement_refused(const std::string& message, int first_row, int last_row)
        : std::runtime_error(message), first_row(first_row), last_row(last_row) {}
    std::string sheet;  // worksheet name, when known
    int first_row;
    int last_row;
    // Whether the table's engine took the statement back whole; a MyISAM table keeps the
    // rows of an INSERT before the one refused.
    bool whole = true;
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

    // How the row at fault in a refused INSERT of several rows is found. Where the table's
    // engine takes a refused statement back whole (`whole`), its rows are sent again one at
    // a time. Elsewhere (MyISAM keeps the rows before the one at fault) `rows_in_table`, asked
    // now and after a refusal, tells how many of its rows stayed; the next one is at fault.
    void locate_refusals(bool whole, std::function<long long()> rows_in_table);

    // Called once with a line for the user when the statements begin to go one to a round
    // trip, since the server answered fewer than it was sent.
    void on_one_at_a_time(std::function<void(const std::string&)> tell) { tell_ = std::move(tell); }

private:
    // A statement of the batch: where its text and its rows' places stand in the batch's.
    struct held {
        row_statement counts;  // without text and places
        std::size_t begin, end;
        std::size_t first_place, places;
    };

    row_statement view(const held& h) const;
    // Sends statement `h` alone; throws statement_refused naming its rows.
    void send_alone(const held& h);
    // Throws statement_refused for `h`, which the server refused with `e`: naming the row at
    // fault where the statement held several, found by sending them again one at a time.
    // Returns when each of them went in alone.
    void refused(const held& h, const mysql_failure& e);
    void confirm(const row_statement& statement);

    mysql_connection& con_;
    std::function<void(const row_statement&)> done_;
    std::function<void(const std::string&)> tell_;
    std::string text_;
    std::vector<held> statements_;
    std::vector<row_place> places_;  // every statement's, each within its statement's text
    std::size_t max_bytes_;
    std::size_t max_statements_;

    bool whole_ = true;
    std::function<long long()> rows_in_table_;
    long long rows_expected_ = 0;  // what rows_in_table should say with no row kept
    std::string single_;           // one row's INSERT, sent again
};

}  // namespace tabrovia
