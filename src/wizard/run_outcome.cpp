#include "run_outcome.h"

#include <string>
#include <utility>

#include "engines/mysql/mysql_connection.h"
#include "funcs/error_location.h"
#include "funcs/grouped_number.h"
#include "funcs/several_tables.h"
#include "tabrovia_application.h"
#include "window_words.h"

namespace tabrovia {

void run_outcome::start(run_place place, long long rows_before, bool atomic) {
    place_ = std::move(place);
    rows_before_ = rows_before;
    atomic_ = atomic;
    started_ = std::chrono::steady_clock::now();
    rows_begun_ = false;
    rows_ = of_ = 0;
    replaced_rows_ = -1;
    remarks_.clear();
    table_outcome_ = {};
    done_tables_.clear();
    joint_tables_.clear();
}

void run_outcome::next_table(run_place place, long long rows_before) {
    done_tables_.push_back(
        success_line(place_, rows_, std::chrono::steady_clock::now() - started_, table_outcome_));
    place_ = std::move(place);
    rows_before_ = rows_before;
    started_ = std::chrono::steady_clock::now();
    rows_begun_ = false;
    rows_ = of_ = 0;
    replaced_rows_ = -1;
    table_outcome_ = {};
}

void run_outcome::remark(const std::string& line) { remarks_.push_back(line); }

QString run_outcome::remarks_text() const {
    QString text;
    for (const std::string& line : remarks_) {
        const QString sentence = QString::fromStdString(line);
        if (sentence.isEmpty()) continue;
        text += QLatin1Char('\n') + in_window_words(sentence) + QLatin1Char('.');
    }
    return text;
}

void run_outcome::rows_done(int rows, int of) {
    rows_begun_ = true;
    rows_ = rows;
    of_ = of;
}

QString run_outcome::summary() const {
    QString earlier;
    for (const std::string& line : done_tables_) earlier += QString::fromStdString(line) + QLatin1Char('\n');
    return earlier + QString::fromStdString(
               success_line(place_, rows_, std::chrono::steady_clock::now() - started_,
                            table_outcome_)) +
           remarks_text();
}

QString run_outcome::failure_text(const std::exception& failure, mysql_connection& con) {
    // The server's words stay as they are: its "at row 1" counts within its statement, and the
    // sheet row that follows is the one the user can find.
    const failure_account account = account_of(failure);
    QString text = error_box_text(in_window_words(QString::fromStdString(account.fault)));
    QString more;
    if (!account.where.empty())
        more += QStringLiteral("At ") + QString::fromStdString(account.where) + QLatin1Char('.');
    const bool on_server = place_.file.empty();
    left_.clear();
    const bool undone = atomic_ && on_server && con.connected();
    if (undone && !joint_tables_.empty()) {
        left_ = QString::fromStdString(tables_unchanged_line(joint_tables_, place_.server)) + QLatin1Char('.');
    } else if (undone) {
        left_ = QString::fromStdString(nothing_changed_line(place_)) + QLatin1Char('.');
    } else if (rows_begun_) {
        const int rows = on_server ? rows_in_table(con, place_.table, rows_before_, rows_) : rows_;
        left_ = QString::fromStdString(rows_left_line(place_, rows, of_)) + QLatin1Char('.');
        // The count above is of the new rows alone: say where the old ones went.
        if (on_server && replaced_rows_ > 0)
            left_ += QStringLiteral(" The table's ") + QString::fromStdString(grouped(replaced_rows_)) +
                     (replaced_rows_ == 1 ? QStringLiteral(" earlier row was") : QStringLiteral(" earlier rows were")) +
                     QStringLiteral(" dropped when it was made anew.");
    }
    // A line of its own in the box, so it begins as a sentence ("nothing changed: ...").
    if (!left_.isEmpty())
        left_[0] = left_[0].toUpper();
    if (!left_.isEmpty()) {
        if (!more.isEmpty())
            more += QLatin1Char('\n');
        more += left_;
    }
    // The tables of a run of several that were done before this one stay as they are, unless
    // the failure took them back too.
    for (const std::string& line : undone && !joint_tables_.empty() ? std::vector<std::string>() : done_tables_)
        more += QStringLiteral("\nDone before: ") + QString::fromStdString(line) + QLatin1Char('.');
    more += remarks_text();
    if (more.startsWith(QLatin1Char('\n'))) more.remove(0, 1);
    if (!more.isEmpty())
        text += QStringLiteral("\n\n") + more;
    return text;
}

}  // namespace tabrovia
