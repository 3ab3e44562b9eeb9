// The remarks a run makes on the way reach the window with its outcome: after the summary of a
// run that succeeded, and after what a failed run left.

#include "wizard/run_outcome.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engines/mysql/mysql_connection.h"
#include "wizard/window_words.h"

namespace tabrovia {
namespace {

TEST(run_outcome, tells_the_remarks_of_the_run_after_its_outcome) {
    run_place server;
    server.table = "people";
    server.server = "127.0.0.1:3306/shop";
    run_outcome outcome;
    outcome.start(server, 0, false);
    outcome.remark("the node is part of a Galera cluster: the table is InnoDB");
    outcome.rows_done(2, 2);
    EXPECT_TRUE(outcome.summary().startsWith(QStringLiteral("2 rows into table `people`")));
    EXPECT_TRUE(outcome.summary().endsWith(
        QStringLiteral("\nThe node is part of a Galera cluster: the table is InnoDB.")))
        << outcome.summary().toStdString();

    mysql_connection unconnected;
    outcome.remark("the work table `people_new` could not be dropped: gone away");
    const QString failed = outcome.failure_text(std::runtime_error("Lost connection"), unconnected);
    EXPECT_TRUE(failed.endsWith(
        QStringLiteral("The work table `people_new` could not be dropped: gone away.")))
        << failed.toStdString();

    // A new run starts with none.
    outcome.start(server, 0, false);
    EXPECT_EQ(outcome.summary().count(QLatin1Char('\n')), 0);
}

// The window has none of the command line's options: its messages name its own controls.
TEST(run_outcome, messages_name_the_windows_controls_not_command_line_options) {
    const std::pair<const char*, const char*> cases[] = {
        {"The server 127.0.0.1:3306 does not offer TLS, which --ssl-mode REQUIRED requires",
         "The server 127.0.0.1:3306 does not offer TLS, which the TLS mode REQUIRED of Connection "
         "Options requires"},
        {"--primary-key preis_ names no field of the table",
         "The key field preis_ names no field of the table"},
        {"rows appended to it can't be taken back, so --atomic can't append to it",
         "Rows appended to it can't be taken back, so \"All or nothing\" can't append to it"},
        {"The server requires a primary key of every table; give --primary-key FIELD (a field whose "
         "values are unique) or --id-column NAME (a numbered column added first). Nothing was sent",
         "The server requires a primary key of every table; choose a key in Table Options: a field "
         "whose values are unique, or an added id column. Nothing was sent"},
        {"Could not convert variant of type (Error) into type (OleStr)",
         "The cell holds an error value, which is not written while Table Options says \"Error "
         "cells: refuse\""},
    };
    for (const auto& [said, shown] : cases)
        EXPECT_EQ(in_window_words(QString::fromLatin1(said)).toStdString(), shown);
}

}  // namespace
}  // namespace tabrovia
