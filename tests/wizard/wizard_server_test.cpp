// Runs of the wizard to a MySQL server: Connect, the database and table checks, the transfer.

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <thread>
#include <unistd.h>

#include "loopback_servers.h"
#include "test_server.h"
#include "test_workbook.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

// Compared as a whole, so the trailing space belongs to the text. It is the notice step 4's Next
// gives while no database is chosen.
const QString press_connect =
    QStringLiteral("Please Press the button \"Connect\", and choose one Database from the list ");
// Used both ways: connect_and_choose() asks for exactly this text, the failure tests for any
// other. If the window's wording changes, change it here too, or the EXPECT_NE checks hold
// whatever the window says.
const QString connected =
    QStringLiteral("Connected Successfully ... Choose a Database from the list below!");

// Walks the window to step 2 or step 4 of a server run, over a small workbook that SetUp() writes
// for each test. Answers to boxes are queued in `dialogs` before the click that raises the box,
// and what the window said is read from there afterwards. The tests directly on this class need no
// MySQL server: they stop at a bad port, a missing choice, or a listener on this machine.
class wizard_server : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        workbook = path("people.xlsx");
        // A header and two data rows, so a full run writes 2 rows. The second name holds both
        // kinds of quotes, which shows whether values reach the server intact.
        write_workbook(workbook.toStdString(),
                       {{"People",
                         {{std::string("Name"), std::string("Age")},
                          {std::string("Ann"), 31.0},
                          {std::string("Bo \"B\" O'Neil"), 7.0}}}});
    }

    // Step 1 with the first row as names and the server output, then Next to step 4.
    void to_step4() {
        choose_workbook(workbook);
        click("chk_names");
        click("rb_server");
        // The first Next leads to step 2, the second straight to step 4: a server run passes no
        // step 3. No table name is typed here, so step 2 has to offer one itself, as an empty name
        // is refused there.
        click("btnnext");
        click("btnnext");
        // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
        ASSERT_EQ(step(), QStringLiteral("4"));
    }

    // The password comes separately from the server's own so that a test can pass a wrong one.
    // Call it before Connect: a change to the login empties the database list.
    void enter_server(const test_server& server, const std::string& password) {
        type_into("edt_mysql_server", QString::fromStdString(server.host));
        type_into("edt_mysql_port", QString::number(server.port));
        type_into("edt_mysql_username", QString::fromStdString(server.user));
        type_into("edt_mysql_password", QString::fromStdString(password));
    }

    void choose_database(const std::string& name) {
        auto* list = control<QComboBox>("dblist");
        const int index = list->findText(QString::fromStdString(name));
        // findText() gives -1 for a name that is not listed. Stopping here reports the name, where
        // setCurrentIndex(-1) would quietly leave the box with no choice.
        ASSERT_GE(index, 0) << name;
        list->setCurrentIndex(index);
    }

    // Step 2 of a server run over four names, the field VARCHAR(5): the server refuses
    // "Christopher", the third row, while the check's notice is to be answered.
    void to_step2_with_a_name_too_long_for_the_server() {
        // Replaces the workbook SetUp() wrote under the same path, so it has to come before
        // choose_workbook(). With the header on row 1, "Christopher" stands on sheet row 4, and
        // its 11 characters exceed the length 5 set below.
        write_workbook(workbook.toStdString(),
                       {{"People",
                         {{std::string("Name")}, {std::string("Ann")}, {std::string("Bo")},
                          {std::string("Christopher")}, {std::string("Di")}}}});
        choose_workbook(workbook);
        click("chk_names");
        click("rb_server");
        click("btnnext");
        control<QTableWidget>("grid")->selectRow(0);
        // Queued before the click on btn3, because that click returns only once the Edit Field
        // dialog is closed. The timer fires inside the dialog's own event loop, fills in the
        // length and presses its button; set after the click, it would come too late.
        QTimer::singleShot(0, [this] {
            editgrid->findChild<QLineEdit*>(QStringLiteral("flength"))->setText(QStringLiteral("5"));
            QTest::mouseClick(editgrid->findChild<QAbstractButton*>(QStringLiteral("btn2")), Qt::LeftButton);
        });
        click("btn3");
    }

    QString workbook;
};

TEST_F(wizard_server, connect_reports_a_port_that_is_no_whole_number) {
    to_step4();
    // "3306 " shows that a trailing space is not trimmed away, and the empty text that a missing
    // port gets the same notice, with nothing between the quotes.
    for (const char* port : {"abc", "3306 ", ""}) {
        // Notices pile up over the loop, and the check below expects exactly one.
        dialogs.notices.clear();
        type_into("edt_mysql_port", QString::fromLatin1(port));
        click("btn1");
        EXPECT_EQ(dialogs.notices,
                  std::vector<QString>{QStringLiteral("''%1'' is not a valid integer value").arg(QLatin1String(port))});
        EXPECT_EQ(control<QComboBox>("dblist")->count(), 0);
        EXPECT_EQ(step(), QStringLiteral("4"));
    }
}

// Reaching a server takes time: the window keeps painting itself and showing the wait cursor
// meanwhile (here a server that takes the connection and says nothing for a while).
TEST_F(wizard_server, connect_shows_the_wait_cursor_and_repaints_while_it_waits) {
    to_step4();
    const test::loopback_listener silent;
    // The thread uses `silent` by reference and must be joined before the test returns. That is
    // why no ASSERT stands between here and join(): an early return would destroy a running
    // std::thread, which ends the whole program.
    std::thread server([&] {
        const int client = silent.accept_one(5000);
        // Holds the connection open without a word for 1.5 seconds, long enough for the 100 ms
        // timer below to fall inside the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (client >= 0)
            ::close(client);
    });
    type_into("edt_mysql_server", QStringLiteral("127.0.0.1"));
    type_into("edt_mysql_port", QString::number(silent.port()));
    bool ran_meanwhile = false;
    bool wait_cursor = false;
    // Runs only if Connect keeps the event loop turning. If the click blocked instead, the timer
    // could fire only after the notice was out, or not at all, and ran_meanwhile would stay false
    // either way.
    QTimer::singleShot(100, [&] {
        ran_meanwhile = dialogs.notices.empty();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        wait_cursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    });
    click("btn1");
    server.join();
    EXPECT_TRUE(ran_meanwhile);
    EXPECT_TRUE(wait_cursor);
    // The wait cursor has to be taken off again after a failed Connect too; an override left
    // behind would cover the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_NE(dialogs.notices[0], connected);
}

// The client library's bare number gets words beside it.
TEST_F(wizard_server, connect_says_in_words_why_nothing_answers) {
    to_step4();
    int port = 0;
    {
        // The listener lives only to the end of this block. Its port number is kept, and by the
        // time Connect runs nobody listens there, so the connection is refused at once instead of
        // timing out.
        const test::loopback_listener closed;  // a free port, closed again
        port = closed.port();
    }
    type_into("edt_mysql_server", QStringLiteral("127.0.0.1"));
    type_into("edt_mysql_port", QString::number(port));
    click("btn1");
    ASSERT_EQ(dialogs.notices.size(), 1u);
    // Only the two ends of the notice are compared: the client library's words at the start and
    // the added explanation at the end. What lies between may differ with the library.
    EXPECT_TRUE(dialogs.notices[0].endsWith(
        QStringLiteral("; nothing answers at 127.0.0.1:%1: connection refused").arg(port)))
        << dialogs.notices[0].toStdString();
    EXPECT_TRUE(dialogs.notices[0].startsWith(QStringLiteral("Can't connect")));
}

// The server path does not check the table name at step 2; it only filters it at step 5,
// which without a chosen database stops at its notice.
TEST_F(wizard_server, next_on_step_four_needs_a_chosen_database) {
    choose_workbook(workbook);
    click("rb_server");
    click("btnnext");
    // Traces the name filter: the leading space and the "!" go, the inner space becomes an
    // underscore and the capital a small letter, which gives "9_lives". Next on step 2 lets the
    // raw text pass without a notice.
    type_into("sql_table_name", QStringLiteral(" 9 Lives!"));
    click("btnnext");
    EXPECT_TRUE(dialogs.notices.empty());
    EXPECT_EQ(step(), QStringLiteral("4"));
    // This second Next filters the name first and only then misses the database, so the box
    // already shows the filtered name although the step does not change.
    click("btnnext");
    EXPECT_EQ(dialogs.notices, std::vector<QString>{press_connect});
    EXPECT_EQ(step(), QStringLiteral("4"));
    EXPECT_EQ(control<QLineEdit>("sql_table_name")->text(), QStringLiteral("9_lives"));
}

// A server that offers no TLS (and would take the password in clear text) is refused under
// REQUIRED before the user name or the password go out.
TEST_F(wizard_server, a_required_tls_refuses_a_server_without_it) {
    test::clear_text_switch_server plain;
    to_step4();
    // Set before Connect, since the mode has to be in force when the connection is made.
    in_dialog("btn_connection_options", [](QDialog& dialog) {
        named<QComboBox>(&dialog, QStringLiteral("TLS mode"))->setCurrentText(QStringLiteral("REQUIRED"));
        press_ok(dialog);
    });
    type_into("edt_mysql_server", QStringLiteral("127.0.0.1"));
    type_into("edt_mysql_port", QString::number(plain.port()));
    // An unusual text, so that finding it in what the server received could be no coincidence.
    type_into("edt_mysql_password", QStringLiteral("Window-Secret-7"));
    click("btn1");
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_TRUE(dialogs.notices[0].contains(QStringLiteral("does not offer TLS"))) << dialogs.notices[0].toStdString();
    EXPECT_TRUE(dialogs.notices[0].contains(QStringLiteral("REQUIRED"))) << dialogs.notices[0].toStdString();
    EXPECT_EQ(control<QComboBox>("dblist")->count(), 0);
    EXPECT_EQ(plain.after_switch().find("Window-Secret-7"), std::string::npos);
}

// Adds a real MySQL server and a scratch database made anew for each test. Tests usually go to
// step 4, type the table name, call connect_and_choose() and press Next to run the transfer, then
// compare what the window says with what a query finds in the database.
class wizard_on_server : public wizard_server {
protected:
    void SetUp() override {
        wizard_server::SetUp();
        server = test_server::from_environment();
        // A skip in SetUp() leaves it at once and keeps the test body from running, so the tests
        // may use *server and *database without checking them.
        if (!server)
            GTEST_SKIP() << "no private test server (TABROVIA_TEST_MYSQL_* unset; make test sets them)";
        database = std::make_unique<scratch_database>(*server);
    }

    // Works on step 4 only and expects no notice from before, since the success notice must be the
    // single one. It then clears that notice, so later checks see only what the transfer itself
    // said. Connect fills the list, hence the choice comes after it.
    void connect_and_choose() {
        enter_server(*server, server->password);
        click("btn1");
        ASSERT_EQ(dialogs.notices, std::vector<QString>{connected});
        dialogs.notices.clear();
        choose_database(database->name());
    }

    // Declared before `database` and so destroyed after it: the scratch database is made from
    // *server.
    std::optional<test_server> server;
    std::unique_ptr<scratch_database> database;
};

TEST_F(wizard_on_server, runs_from_step_one_to_six_into_a_table) {
    to_step4();
    // Typed while step 4 is shown, though the box belongs to step 2: a server run reads the name
    // when Next is pressed on step 4. "People" arrives as `people`.
    type_into("sql_table_name", QStringLiteral("People"));
    connect_and_choose();
    click("btnnext");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
    EXPECT_EQ(step(), QStringLiteral("6"));
    EXPECT_EQ(database->query("SELECT name, age FROM people"),
              (std::vector<std::vector<std::string>>{{"Ann", "31"}, {"Bo \"B\" O'Neil", "7"}}));
    const QString said = control<QLabel>("lbl_summary")->text();
    // Escaped because the host's dots would otherwise match any character. Only the time at the
    // end varies, for example "in 0.4 s", and is left to a pattern.
    const QString expected = QRegularExpression::escape(
        QStringLiteral("2 rows into table `people` on %1:%2/%3")
            .arg(QString::fromStdString(server->host))
            .arg(server->port)
            .arg(QString::fromStdString(database->name())));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + expected + QStringLiteral(" in \\d+\\.\\d s$"))
                    .match(said)
                    .hasMatch())
        << said.toStdString();

    // A new run needs Connect again: step 1 empties the database list.
    click("btnback");
    EXPECT_EQ(control<QComboBox>("dblist")->count(), 0);
}

// A value the server refuses: the box keeps the server's words, names the sheet row (not the
// server's "at row 1") and counts the rows in the table; Back leads to step 2 to mend it.
TEST_F(wizard_on_server, a_refused_row_is_named_by_its_sheet_row_with_the_rows_left) {
    to_step2_with_a_name_too_long_for_the_server();
    ASSERT_EQ(grid_rows(), std::vector<std::string>{"name VARCHAR 5"});
    type_into("sql_table_name", QStringLiteral("people"));
    // Queued before Next, as the check asks while the click is still being handled.
    dialogs.check_answers.push_back(true);  // export anyway: the server is to refuse the row
    click("btnnext");
    connect_and_choose();
    click("btnnext");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    const QString box = dialogs.errors[0];
    // The server's "row 1" counts within its own statement. The sheet row is 4: the header on 1,
    // "Ann" on 2, "Bo" on 3, "Christopher" on 4.
    EXPECT_TRUE(box.startsWith(QStringLiteral("Data too long for column 'name' at row 1"))) << box.toStdString();
    EXPECT_TRUE(box.endsWith(QStringLiteral("\n\nAt sheet \"People\", row 4.\n2 of 4 rows are in table "
                                            "`people` on %1:%2/%3.")
                                 .arg(QString::fromStdString(server->host))
                                 .arg(server->port)
                                 .arg(QString::fromStdString(database->name()))))
        << box.toStdString();
    // Rows sent before the refusal stay, and "Di" after it is not sent: 2 of 4.
    EXPECT_EQ(database->query("SELECT COUNT(*) FROM people"), (std::vector<std::vector<std::string>>{{"2"}}));

    click("btnback");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(grid_rows(), std::vector<std::string>{"name VARCHAR 5"});
}

// The value check runs on Next from the field rows, before the server page: the fields are
// at hand to mend, and nothing is sent. An empty table name is refused there too.
TEST_F(wizard_on_server, the_value_check_comes_before_the_server_page) {
    choose_workbook(workbook);
    click("chk_names");
    click("rb_server");
    click("btnnext");
    type_into("sql_table_name", QString());
    click("btnnext");
    EXPECT_EQ(dialogs.notices, std::vector<QString>{QStringLiteral("Please input the Mysql Table Name")});
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_TRUE(control<QWidget>("sql_table_name")->hasFocus());
    // MySQL takes at most 64 characters in a table name, so 70 is refused whatever the values are.
    type_into("sql_table_name", QString(70, QLatin1Char('t')));
    // False declines the export, which keeps the wizard on step 2.
    dialogs.check_answers.push_back(false);
    click("btnnext");
    ASSERT_EQ(dialogs.check_notices.size(), 1u);
    EXPECT_EQ(dialogs.check_notices[0],
              QStringList{QStringLiteral("the table name `%1` has 70 characters, MySQL takes 64: "
                                         "shorten the name")
                              .arg(QString(70, QLatin1Char('t')))});
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
    // The scratch database starts empty, so a single table here would mean that the run had
    // reached the server.
    EXPECT_EQ(database->query("SHOW TABLES"), std::vector<std::vector<std::string>>{});
}

TEST_F(wizard_on_server, an_existing_table_sends_the_wizard_back_to_step_two) {
    database->execute("CREATE TABLE people (id INT)");
    // Differs from the later "staff" only in its capital. The second half of the test needs a
    // server that tells table names apart by case, as MySQL does by default on Linux; elsewhere
    // the two names would clash.
    database->execute("CREATE TABLE Staff (id INT)");
    to_step4();
    type_into("sql_table_name", QStringLiteral("people"));
    connect_and_choose();
    click("btnnext");
    EXPECT_EQ(dialogs.notices,
              std::vector<QString>{QStringLiteral("The table \"people\" is already exists in the selected "
                                                  "database, Please choose another table name! ")});
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
    // Both field rows are still there after the way back.
    EXPECT_EQ(grid_rows().size(), 2u);

    // A name that differs only in letter case is another table.
    dialogs.notices.clear();
    type_into("sql_table_name", QStringLiteral("staff"));
    click("btnnext");
    choose_database(database->name());  // step 4's list still holds the databases
    click("btnnext");
    EXPECT_TRUE(dialogs.notices.empty());
    EXPECT_EQ(step(), QStringLiteral("6"));
    EXPECT_EQ(database->query("SELECT COUNT(*) FROM staff"), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(wizard_on_server, a_refused_login_is_told_and_nothing_is_listed) {
    to_step4();
    // Built from the right password, so it is wrong whatever the test server uses.
    enter_server(*server, server->password + "-wrong");
    click("btn1");
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_NE(dialogs.notices[0], connected);
    EXPECT_FALSE(dialogs.notices[0].isEmpty());
    EXPECT_EQ(control<QComboBox>("dblist")->count(), 0);
    // A refused login is told as a notice; the error box is kept for a failed export.
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(wizard_on_server, a_changed_setting_empties_the_database_list) {
    to_step4();
    connect_and_choose();
    // One key in one box is enough: the list belonged to the login as it was, and with the list
    // goes the chosen database, so Next asks for Connect again.
    QTest::keyClick(control<QLineEdit>("edt_mysql_password"), Qt::Key_X);
    EXPECT_EQ(control<QComboBox>("dblist")->count(), 0);
    click("btnnext");
    EXPECT_EQ(dialogs.notices, std::vector<QString>{press_connect});
    EXPECT_EQ(step(), QStringLiteral("4"));
}

// Replace without All or nothing drops the old table first: step 4 says so beforehand, and a
// run that fails half-way says that the old rows are gone, not only how many new ones are in.
TEST_F(wizard_on_server, a_failed_replace_says_the_earlier_rows_were_dropped) {
    database->execute("CREATE TABLE keepme (name VARCHAR(40))");
    // Counts from 1 while i < 100, so the last row made is 100 and the table holds exactly the 100
    // rows named in the error below.
    database->execute("INSERT INTO keepme WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                      "FROM n WHERE i < 100) SELECT i FROM n");
    to_step2_with_a_name_too_long_for_the_server();
    type_into("sql_table_name", QStringLiteral("keepme"));
    dialogs.check_answers.push_back(true);
    click("btnnext");
    auto* note = control<QLabel>("lbl_replace_note");
    // isHidden() asks about the label itself, whereas isVisible() would also depend on the page
    // around it being shown.
    EXPECT_TRUE(note->isHidden());
    named<QComboBox>(form.get(), QStringLiteral("If the table exists"))->setCurrentText(QStringLiteral("Replace"));
    EXPECT_FALSE(note->isHidden());
    connect_and_choose();
    click("btnnext");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // Both counts are needed: 2 of the 4 new rows went in before "Christopher" was refused, and
    // the 100 old ones had already gone with the dropped table.
    EXPECT_TRUE(dialogs.errors[0].endsWith(
        QStringLiteral("2 of 4 rows are in table `keepme` on %1:%2/%3. The table's 100 earlier rows "
                       "were dropped when it was made anew.")
            .arg(QString::fromStdString(server->host))
            .arg(server->port)
            .arg(QString::fromStdString(database->name()))))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(control<QLabel>("lbl_failed")->text().endsWith(QStringLiteral("made anew.")));
}

// Step 4's "If the table exists" takes a table that Refuse would send back to step 2.
TEST_F(wizard_on_server, append_and_replace_take_an_existing_table) {
    // "Old" tells the two choices apart: Append keeps it beside the two new rows, Replace loses
    // it.
    const struct {
        const char* choice;
        std::vector<std::vector<std::string>> rows;  // the table's rows after the run, by name
    } cases[] = {
        {"Append", {{"Ann", "31"}, {"Bo \"B\" O'Neil", "7"}, {"Old", "90"}}},
        {"Replace", {{"Ann", "31"}, {"Bo \"B\" O'Neil", "7"}}},
    };
    for (const auto& c : cases) {
        // Both cases share one scratch database, so each has to remove what the one before left.
        database->execute("DROP TABLE IF EXISTS people");
        database->execute("CREATE TABLE people (name VARCHAR(40), age INT)");
        database->execute("INSERT INTO people VALUES ('Old', 90)");
        // to_step4() starts from step 1, while the case before ended on step 6.
        restart_window();
        to_step4();
        type_into("sql_table_name", QStringLiteral("people"));
        named<QComboBox>(form.get(), QStringLiteral("If the table exists"))->setCurrentText(QLatin1String(c.choice));
        connect_and_choose();
        click("btnnext");
        EXPECT_TRUE(dialogs.notices.empty()) << c.choice;
        EXPECT_TRUE(dialogs.errors.empty()) << c.choice << ": " << dialogs.errors.front().toStdString();
        EXPECT_EQ(step(), QStringLiteral("6")) << c.choice;
        EXPECT_EQ(database->query("SELECT * FROM people ORDER BY name"), c.rows) << c.choice;
    }
}

// Upsert by the key the Key box offers once connected; the last page says what happened in
// the table's own terms.
TEST_F(wizard_on_server, an_upsert_keeps_the_table_in_step_and_counts_it) {
    database->execute("CREATE TABLE people (name VARCHAR(40) PRIMARY KEY, age INT) ENGINE=InnoDB");
    // One row for each outcome: "Ann" is in the sheet with another age and is updated, "Old" is
    // missing from the sheet and has to stay. The sheet's second name is new and is inserted.
    database->execute("INSERT INTO people VALUES ('Ann', 30), ('Old', 90)");
    to_step4();
    type_into("sql_table_name", QStringLiteral("people"));
    named<QComboBox>(form.get(), QStringLiteral("If the table exists"))->setCurrentText(QStringLiteral("Upsert"));
    connect_and_choose();
    // Nothing is chosen here: the box comes up with the table's primary key by itself.
    EXPECT_EQ(named<QComboBox>(form.get(), QStringLiteral("Key"))->currentText(), QStringLiteral("name"));
    click("btnnext");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
    EXPECT_EQ(step(), QStringLiteral("6"));
    const QString summary = control<QLabel>("lbl_summary")->text();
    // The counts cover the sheet's rows only, 1 + 1 + 0 = 2. "Old" is not among the unchanged
    // ones, although it stays in the table.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("2 rows: 1 updated, 1 inserted, 0 unchanged in table `people`")))
        << summary.toStdString();
    EXPECT_EQ(database->query("SELECT * FROM people ORDER BY name"),
              (std::vector<std::vector<std::string>>{{"Ann", "31"}, {"Bo \"B\" O'Neil", "7"}, {"Old", "90"}}));
}

// Back on the fields page once connected, each field shows the column of the table that is
// there it goes into, and a field that fills none is marked; a new table's grid has no such
// column.
TEST_F(wizard_on_server, the_fields_page_shows_the_columns_of_the_table_that_is_there) {
    // The capitals in NAME show that the field `name` finds its column regardless of case. The
    // sheet's Age has no column here, and `id` has no field.
    database->execute("CREATE TABLE people (id INT AUTO_INCREMENT PRIMARY KEY, NAME VARCHAR(40)) "
                      "ENGINE=InnoDB");
    to_step4();
    type_into("sql_table_name", QStringLiteral("people"));
    connect_and_choose();
    click("btnback");
    ASSERT_EQ(step(), QStringLiteral("2"));
    auto* grid = control<QTableWidget>("grid");
    // The table is there and the window connected, yet the fourth column is missing: under the
    // default choice an existing table is refused, so the fields could not go into it.
    EXPECT_EQ(grid->columnCount(), 3);

    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("4"));
    // Changed after Connect and without a new one; the way back to step 2 is enough to bring the
    // column up.
    named<QComboBox>(form.get(), QStringLiteral("If the table exists"))
        ->setCurrentText(QStringLiteral("Append"));
    click("btnback");
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("In Table `people`"));
    // The column is shown as the table spells it, not as the field does.
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("`NAME` varchar(40)"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("(no such column)"));
}

TEST_F(wizard_on_server, the_table_options_reach_the_create_table) {
    choose_workbook(workbook);
    click("chk_names");
    click("rb_server");
    click("btnnext");
    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QComboBox>(&dialog, QStringLiteral("Engine"))->setCurrentText(QStringLiteral("InnoDB"));
        named<QAbstractButton>(&dialog, QStringLiteral("A field as the key"))->click();
        // The key is picked by the field's name, which is the header "Name" in small letters.
        named<QComboBox>(&dialog, QStringLiteral("Key field"))->setCurrentText(QStringLiteral("name"));
        named<QCheckBox>(&dialog, QStringLiteral("All or nothing"))->setChecked(true);
        press_ok(dialog);
    });
    type_into("sql_table_name", QStringLiteral("people"));
    click("btnnext");
    connect_and_choose();
    click("btnnext");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
    EXPECT_EQ(step(), QStringLiteral("6"));
    // SHOW CREATE TABLE answers with one row, the table's name and then the statement; at(1) takes
    // the statement.
    const std::string created = database->query("SHOW CREATE TABLE people").at(0).at(1);
    EXPECT_NE(created.find("ENGINE=InnoDB"), std::string::npos) << created;
    EXPECT_NE(created.find("PRIMARY KEY (`name`)"), std::string::npos) << created;
    EXPECT_EQ(database->query("SELECT COUNT(*) FROM people"), (std::vector<std::vector<std::string>>{{"2"}}));
    // All or nothing leaves no work table behind.
    EXPECT_EQ(database->query("SHOW TABLES"), (std::vector<std::vector<std::string>>{{"people"}}));
}

TEST_F(wizard_on_server, settings_survive_a_restart_and_the_password_is_never_kept) {
    // An empty password would be found in any text, and the last check of this test would mean
    // nothing.
    ASSERT_FALSE(server->password.empty());
    to_step4();
    type_into("sql_table_name", QStringLiteral("People"));
    in_dialog("btn_connection_options", [](QDialog& dialog) {
        // The transfer below runs under this mode too, so the test server has to offer TLS.
        named<QComboBox>(&dialog, QStringLiteral("TLS mode"))->setCurrentText(QStringLiteral("REQUIRED"));
        named<QSpinBox>(&dialog, QStringLiteral("Timeout"))->setValue(33);
        press_ok(dialog);
    });
    // The table options are opened from step 2, the connection options from step 4, hence the way
    // back and forth.
    click("btnback");
    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QSpinBox>(&dialog, QStringLiteral("Rows per INSERT"))->setValue(5);
        named<QCheckBox>(&dialog, QStringLiteral("Empty text cells as NULL"))->setChecked(true);
        press_ok(dialog);
    });
    click("btnnext");
    connect_and_choose();
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6"));

    // The new window can know the old one's entries only from the kept settings.
    restart_window();
    EXPECT_EQ(control<QLineEdit>("edt_mysql_server")->text(), QString::fromStdString(server->host));
    EXPECT_EQ(control<QLineEdit>("edt_mysql_port")->text(), QString::number(server->port));
    EXPECT_EQ(control<QLineEdit>("edt_mysql_username")->text(), QString::fromStdString(server->user));
    // The password has to be typed again, while host, port and user name come back.
    EXPECT_EQ(control<QLineEdit>("edt_mysql_password")->text(), QString());
    EXPECT_EQ(form->settings().rows_per_insert, 5);
    EXPECT_TRUE(form->settings().empty_null);
    to_step4();
    in_dialog("btn_connection_options", [](QDialog& dialog) {
        EXPECT_EQ(named<QComboBox>(&dialog, QStringLiteral("TLS mode"))->currentText(), QStringLiteral("REQUIRED"));
        EXPECT_EQ(named<QSpinBox>(&dialog, QStringLiteral("Timeout"))->value(), 33);
    });
    // Connect offers the database chosen last.
    type_into("edt_mysql_password", QString::fromStdString(server->password));
    click("btn1");
    // No choose_database() here: Connect itself has to select the name once the list is filled.
    EXPECT_EQ(control<QComboBox>("dblist")->currentText(), QString::fromStdString(database->name()));

    // Reads the raw file instead of asking the settings object, so that a password kept under any
    // key would show up.
    QFile kept(kept_settings()->fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
    const QByteArray text = kept.readAll();
    // Finding the database name proves that this is the file the run wrote; without it, the
    // password check below would also pass on an empty file.
    EXPECT_TRUE(text.contains(QByteArray::fromStdString(database->name())));
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(server->password)));
}

}  // namespace
}  // namespace tabrovia
