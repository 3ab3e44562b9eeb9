// The remarks a run makes on the way reach the window with its outcome: after the summary of a
// run that succeeded, and after what a failed run left.

#include "wizard/run_outcome.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engines/mysql/mysql_connection.h"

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

}  // namespace
}  // namespace tabrovia
