#include "run_outcome.h"

#include <string>
#include <utility>

#include "engines/mysql/mysql_connection.h"
#include "funcs/error_location.h"
#include "tabrovia_application.h"

namespace tabrovia {

void run_outcome::start(run_place place, long long rows_before, bool atomic) {
    place_ = std::move(place);
    rows_before_ = rows_before;
    atomic_ = atomic;
    started_ = std::chrono::steady_clock::now();
    rows_begun_ = false;
    rows_ = of_ = 0;
    remarks_.clear();
    table_outcome_ = {};
}

void run_outcome::remark(const std::string& line) { remarks_.push_back(line); }

QString run_outcome::remarks_text() const {
    QString text;
    for (const std::string& line : remarks_) {
        QString sentence = QString::fromStdString(line);
        if (sentence.isEmpty()) continue;
        sentence[0] = sentence[0].toUpper();
        text += QLatin1Char('\n') + sentence + QLatin1Char('.');
    }
    return text;
}

void run_outcome::rows_done(int rows, int of) {
    rows_begun_ = true;
    rows_ = rows;
    of_ = of;
}

QString run_outcome::summary() const {
    return QString::fromStdString(
               success_line(place_, rows_, std::chrono::steady_clock::now() - started_,
                            table_outcome_)) +
           remarks_text();
}

QString run_outcome::failure_text(const std::exception& failure, mysql_connection& con) const {
    // The server's words stay as they are: its "at row 1" counts within its statement, and the
    // sheet row that follows is the one the user can find.
    const failure_account account = account_of(failure);
    QString text = error_box_text(QString::fromStdString(account.fault));
    QString more;
    if (!account.where.empty())
        more += QStringLiteral("At ") + QString::fromStdString(account.where) + QLatin1Char('.');
    const bool on_server = place_.file.empty();
    if (atomic_ && on_server && con.connected()) {
        if (!more.isEmpty())
            more += QLatin1Char('\n');
        more += QString::fromStdString(nothing_changed_line(place_)) + QLatin1Char('.');
    } else if (rows_begun_) {
        const int rows = on_server ? rows_in_table(con, place_.table, rows_before_, rows_) : rows_;
        if (!more.isEmpty())
            more += QLatin1Char('\n');
        more += QString::fromStdString(rows_left_line(place_, rows, of_)) + QLatin1Char('.');
    }
    more += remarks_text();
    if (more.startsWith(QLatin1Char('\n'))) more.remove(0, 1);
    if (!more.isEmpty())
        text += QStringLiteral("\n\n") + more;
    return text;
}

}  // namespace tabrovia
