#pragma once
// What the window tells about an export once it is over: the summary line under "The
// Conversion Process Completed!", or the error box of a run that failed or was stopped, with
// where the fault stands on the sheet and what the run left behind. The words are the command
// line's.

#include <QString>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "funcs/run_lines.h"

namespace tabrovia {

class mysql_connection;

// Thrown where the export takes its pending messages, once Stop was chosen.
class export_stopped : public std::runtime_error {
public:
    export_stopped() : std::runtime_error("The export was stopped") {}
};

class run_outcome {
public:
    // A run into `place` begins now; a table it appends to holds `rows_before` rows, and an
    // all-or-nothing run (`atomic`) leaves a server's table as it was when it fails.
    void start(run_place place, long long rows_before, bool atomic);
    // The run's table is done and the next one of a run of several begins, into `place`: the
    // done table's line stays, first in the summary, or told under a failure of a later one.
    void next_table(run_place place, long long rows_before);
    // The run's `tables` are put in place all at once or not at all: a failure of a server's
    // run leaves every one of them as it was.
    void joint(std::vector<std::string> tables) { joint_tables_ = std::move(tables); }
    // The run makes its table anew over one of `rows` rows, which are gone once it has begun.
    void replaces(long long rows) { replaced_rows_ = rows; }
    // The run's rows so far, as the conversion functions count them.
    void rows_done(int rows, int of);
    // A line the run says on the way (why the table is InnoDB, a work table left behind),
    // told after the summary or the failure.
    void remark(const std::string& line);
    // What the run did to a table that was there, for the summary.
    void table_changed(const table_outcome& outcome) { table_outcome_ = outcome; }

    // "2,000 rows of table `orders` into /home/ann/orders.SQL in 1.2 s", then the remarks
    QString summary() const;
    // The fault in the words of whoever found it, then where it stands and what is left, each
    // a sentence; `con` counts the rows a transfer left in its table.
    QString failure_text(const std::exception& failure, mysql_connection& con);
    // What the last failure_text said the run left ("12 of 20 rows are in table ..."), for the
    // page that stays once its box is closed; empty when the run left nothing to tell.
    const QString& left_line() const { return left_; }

private:
    // The remarks, each a sentence on a line of its own.
    QString remarks_text() const;

    run_place place_;
    std::vector<std::string> done_tables_;  // the lines of the tables done before this one
    std::vector<std::string> joint_tables_;
    std::vector<std::string> remarks_;
    table_outcome table_outcome_;
    long long rows_before_ = 0;
    bool atomic_ = false;
    std::chrono::steady_clock::time_point started_;
    bool rows_begun_ = false;
    int rows_ = 0;
    int of_ = 0;
    QString left_;
    long long replaced_rows_ = -1;  // none replaced
};

}  // namespace tabrovia
