// Several sheets from the window: each into a table of its own named from its sheet, one
// sheet's table and fields shown at a time, every sheet checked before anything is written,
// and the script or the tables as tabrovia-convert makes them from the same sheets.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "cli/run_convert.h"
#include "test_server.h"
#include "test_workbook.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

class wizard_sheets : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        workbook = path("months.xlsx");
        write_workbook(workbook.toStdString(),
                       {{"Jan",
                         {{std::string("Name"), std::string("Qty")},
                          {std::string("Ann"), 3.0},
                          {std::string("O'Brien"), 4.0}}},
                        {"Notes", {}},
                        {"Feb 2026",
                         {{std::string("Item"), std::string("Price"), std::string("Day")},
                          {std::string("tea"), 2.5, std::string("Mon")}}}});
    }

    // Step 1 with Jan and, by a Ctrl+click, Feb 2026, the first rows as names; then step 2.
    void to_step2_with_two_sheets() {
        choose_workbook(workbook, 0);
        auto* sheets = control<QListWidget>("sheets");
        QTest::mouseClick(sheets->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          sheets->visualItemRect(sheets->item(2)).center());
        ASSERT_EQ(sheets->selectedItems().size(), 2);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    QComboBox* switcher() const { return control<QComboBox>("sheet_switcher"); }

    // Shows sheet `index` of the switcher, as a keyboard user does.
    void show_sheet(int index) {
        switcher()->setFocus();
        while (switcher()->currentIndex() < index) QTest::keyClick(switcher(), Qt::Key_Down);
        while (switcher()->currentIndex() > index) QTest::keyClick(switcher(), Qt::Key_Up);
    }

    // Field row `row` changed in the Edit Field dialog by `change`, then OK.
    void edit_field(int row, const std::function<void(Teditgrid&)>& change) {
        control<QTableWidget>("grid")->selectRow(row);
        QTimer::singleShot(0, [this, change] {
            change(*editgrid);
            QTest::mouseClick(editgrid->findChild<QAbstractButton*>(QStringLiteral("btn2")), Qt::LeftButton);
        });
        click("btn3");
    }

    std::string table_name() const {
        return control<QLineEdit>("sql_table_name")->text().toStdString();
    }

    static std::string file_bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(missing)";
    }

    QString workbook;
};

// Switching shows each sheet's own name and fields and keeps what was changed on the other;
// the script is tabrovia-convert's for the same sheets, a renamed table under its new name.
TEST_F(wizard_sheets, each_sheet_into_its_table_as_the_command_line_writes_them) {
    to_step2_with_two_sheets();
    ASSERT_TRUE(switcher()->isVisible());
    EXPECT_FALSE(switcher()->accessibleName().isEmpty());
    ASSERT_EQ(switcher()->count(), 2);
    EXPECT_EQ(switcher()->itemText(1), QStringLiteral("Feb 2026"));
    EXPECT_EQ(table_name(), "jan");
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"name VARCHAR 255", "qty VARCHAR 255"}));
    show_sheet(1);
    EXPECT_EQ(table_name(), "feb_2026");
    EXPECT_EQ(grid_rows(),
              (std::vector<std::string>{"item VARCHAR 255", "price VARCHAR 255", "day VARCHAR 255"}));

    dialogs.save_answers.push_back(path("months"));
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6")) << (dialogs.errors.empty() ? "" : dialogs.errors.front().toStdString());
    EXPECT_TRUE(dialogs.notices.empty()) << dialogs.notices.front().toStdString();
    const std::string from_window = file_bytes(path("months.SQL"));
    const std::string cli_script = path("cli.SQL").toStdString();
    const test::process_result cli = test::run_convert(
        {"--names", "--sheet", "Jan", "--sheet", "Feb 2026", "-o", cli_script, workbook.toStdString()});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const std::string from_cli = file_bytes(path("cli.SQL"));
    EXPECT_EQ(from_window, from_cli);
    const QString summary = control<QLabel>("lbl_summary")->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("2 rows of table `jan` into "))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("\n1 row of table `feb_2026` into "))) << summary.toStdString();

    // Again, with the second table renamed and a field of the first edited: the sheet shown
    // is the one left shown, and each sheet keeps its own.
    click("btnback");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(switcher()->currentIndex(), 1);
    type_into("sql_table_name", QStringLiteral("february"));
    show_sheet(0);
    edit_field(0, [](Teditgrid& edit) {
        edit.findChild<QLineEdit*>(QStringLiteral("fname"))->setText(QStringLiteral("person"));
    });
    show_sheet(1);
    EXPECT_EQ(table_name(), "february");
    show_sheet(0);
    EXPECT_EQ(table_name(), "jan");
    EXPECT_EQ(grid_rows()[0], "person VARCHAR 255");
    dialogs.save_answers.push_back(path("months"));
    dialogs.confirm_answers.push_back(true);
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6"));
    std::string expected = from_cli;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"`feb_2026`", "`february`"},
                                   {"(   `name`", "(   `person`"}})
        for (std::size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at))
            expected.replace(at, from.size(), to);
    EXPECT_EQ(file_bytes(path("months.SQL")), expected);
}

// A range typed with one sheet shown reads every chosen sheet: the other sheet's rows are
// proposed again once it is shown, keeping the edits of the columns the range still holds and
// saying which were dropped.
TEST_F(wizard_sheets, a_new_range_keeps_the_other_sheets_edits_within_it) {
    to_step2_with_two_sheets();
    show_sheet(1);
    edit_field(1, [](Teditgrid& edit) {
        edit.findChild<QComboBox*>(QStringLiteral("ftype"))->setCurrentText(QStringLiteral("DOUBLE"));
    });
    edit_field(2, [](Teditgrid& edit) {
        edit.findChild<QLineEdit*>(QStringLiteral("fname"))->setText(QStringLiteral("weekday"));
    });
    show_sheet(0);
    type_into("edt_range", QStringLiteral("A1:B3"));
    QTest::keyClick(control<QLineEdit>("edt_range"), Qt::Key_Return);
    EXPECT_TRUE(dialogs.notices.empty()) << dialogs.notices.front().toStdString();
    show_sheet(1);
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"item VARCHAR 255", "price DOUBLE "}));
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0],
              QStringLiteral("The range leaves out the edited field weekday: its edit was dropped."));
}

// All or nothing: the script puts every table in place with one RENAME TABLE at its end, as
// tabrovia-convert --atomic writes it (the work tables' random names aside).
TEST_F(wizard_sheets, all_or_nothing_script_as_the_command_line_writes_it) {
    to_step2_with_two_sheets();
    in_dialog("btn_table_options", [](QDialog& options) {
        named<QCheckBox>(&options, QStringLiteral("All or nothing"))->setChecked(true);
        press_ok(options);
    });
    dialogs.save_answers.push_back(path("months"));
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6")) << (dialogs.errors.empty() ? "" : dialogs.errors.front().toStdString());
    const std::string cli_script = path("cli.SQL").toStdString();
    const test::process_result cli = test::run_convert({"--names", "--atomic", "--sheet", "Jan", "--sheet",
                                                        "Feb 2026", "-o", cli_script, workbook.toStdString()});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const auto unnamed = [](const std::string& script) {
        return QString::fromStdString(script)
            .replace(QRegularExpression(QStringLiteral("\\.work\\.[0-9a-f]{8}")), QStringLiteral(".work.#"))
            .toStdString();
    };
    const std::string from_window = unnamed(file_bytes(path("months.SQL")));
    EXPECT_EQ(from_window, unnamed(file_bytes(path("cli.SQL"))));
    EXPECT_NE(from_window.find("RENAME TABLE `~jan.work.#` TO `jan`, `~feb_2026.work.#` TO `feb_2026`;"),
              std::string::npos)
        << from_window;
}

// Nothing is written until every sheet passes: a table name given twice, a sheet without
// data, a value of a sheet not shown; the sheet at fault is the one shown after.
TEST_F(wizard_sheets, every_sheet_is_checked_before_anything_is_written) {
    choose_workbook(workbook, 0);
    click("btn_all_sheets");
    EXPECT_EQ(control<QListWidget>("sheets")->selectedItems().size(), 3);
    click("chk_names");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    ASSERT_EQ(switcher()->count(), 3);

    // "Notes" is empty.
    click("btnnext");
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0], QStringLiteral("sheet \"Notes\" has no data: nothing written"));
    EXPECT_EQ(switcher()->currentIndex(), 1);
    EXPECT_TRUE(dialogs.save_offer.isEmpty());

    // Two sheets left; Feb's table named as Jan's.
    click("btnback");
    auto* sheets = control<QListWidget>("sheets");
    QTest::mouseClick(sheets->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      sheets->visualItemRect(sheets->item(1)).center());
    click("btnnext");
    ASSERT_EQ(switcher()->count(), 2);
    show_sheet(1);
    type_into("sql_table_name", QStringLiteral("Jan"));
    show_sheet(0);
    click("btnnext");
    ASSERT_EQ(dialogs.notices.size(), 2u);
    EXPECT_EQ(dialogs.notices[1], QStringLiteral("The sheets \"Jan\" and \"Feb 2026\" both go into table "
                                                 "`jan`; please give one of them another name"));
    EXPECT_EQ(switcher()->currentIndex(), 1);

    // A price the shown sheet's field can't hold is found with Jan shown.
    type_into("sql_table_name", QStringLiteral("feb"));
    edit_field(1, [](Teditgrid& edit) {
        edit.findChild<QComboBox*>(QStringLiteral("ftype"))->setCurrentText(QStringLiteral("INT"));
    });
    show_sheet(0);
    dialogs.check_answers.push_back(false);
    click("btnnext");
    ASSERT_EQ(dialogs.check_notices.size(), 1u);
    ASSERT_FALSE(dialogs.check_notices[0].isEmpty());
    EXPECT_TRUE(dialogs.check_notices[0][0].startsWith(QStringLiteral("sheet \"Feb 2026\", cell B2: ")))
        << dialogs.check_notices[0][0].toStdString();
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_FALSE(QFile::exists(path("months.SQL")));
}

// One sheet alone keeps the one-table way: no switcher, the typed name. Ctrl with a click
// takes no sheet away from the list when it is the last one chosen.
TEST_F(wizard_sheets, one_sheet_shows_no_switcher) {
    choose_workbook(workbook, 2);
    auto* sheets = control<QListWidget>("sheets");
    QTest::mouseClick(sheets->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      sheets->visualItemRect(sheets->item(2)).center());
    ASSERT_EQ(sheets->selectedItems().size(), 1);
    EXPECT_EQ(sheets->row(sheets->selectedItems().first()), 2);
    click("chk_names");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    EXPECT_FALSE(switcher()->isVisible());
    EXPECT_EQ(table_name(), "New_table");
}

class wizard_sheets_on_server : public wizard_sheets {
protected:
    void SetUp() override {
        wizard_sheets::SetUp();
        server = test_server::from_environment();
        if (!server)
            GTEST_SKIP() << "no private test server (TABROVIA_TEST_MYSQL_* unset; make test sets them)";
        database = std::make_unique<scratch_database>(*server);
    }

    // Step 4: Connect, and this test's database chosen.
    void connect_and_choose() {
        type_into("edt_mysql_server", QString::fromStdString(server->host));
        type_into("edt_mysql_port", QString::number(server->port));
        type_into("edt_mysql_username", QString::fromStdString(server->user));
        type_into("edt_mysql_password", QString::fromStdString(server->password));
        click("btn1");
        auto* databases = control<QComboBox>("dblist");
        databases->setCurrentIndex(databases->findText(QString::fromStdString(database->name())));
    }

    std::optional<test_server> server;
    std::unique_ptr<scratch_database> database;
};

// The tables on the server are those tabrovia-convert makes of the same sheets; a table that
// is there stops the run before the first is made, with its sheet shown.
TEST_F(wizard_sheets_on_server, each_sheet_into_its_table_on_the_server) {
    database->execute("CREATE TABLE feb_2026 (x INT)");
    choose_workbook(workbook, 0);
    auto* sheets = control<QListWidget>("sheets");
    QTest::mouseClick(sheets->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      sheets->visualItemRect(sheets->item(2)).center());
    click("chk_names");
    click("rb_server");
    click("btnnext");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("4"));
    connect_and_choose();
    dialogs.notices.clear();
    click("btnnext");
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_TRUE(dialogs.notices[0].startsWith(QStringLiteral("The table \"feb_2026\" is already exists")))
        << dialogs.notices[0].toStdString();
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(switcher()->currentIndex(), 1);
    EXPECT_EQ(database->query("SHOW TABLES"), (std::vector<std::vector<std::string>>{{"feb_2026"}}));

    database->execute("DROP TABLE feb_2026");
    click("btnnext");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6")) << (dialogs.errors.empty() ? "" : dialogs.errors.front().toStdString());
    const auto window_tables = [&] {
        return std::vector<std::vector<std::string>>{
            database->query("SHOW CREATE TABLE jan").at(0), database->query("SELECT * FROM jan").at(1),
            database->query("SHOW CREATE TABLE feb_2026").at(0), database->query("SELECT * FROM feb_2026").at(0)};
    }();
    database->execute("DROP TABLE jan, feb_2026");
    const test::process_result cli = test::run_convert_on(
        *server, database->name(), {"--names", "--sheet", "Jan", "--sheet", "Feb 2026", workbook.toStdString()});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const auto cli_tables = std::vector<std::vector<std::string>>{
        database->query("SHOW CREATE TABLE jan").at(0), database->query("SELECT * FROM jan").at(1),
        database->query("SHOW CREATE TABLE feb_2026").at(0), database->query("SELECT * FROM feb_2026").at(0)};
    EXPECT_EQ(window_tables, cli_tables);
    EXPECT_EQ(window_tables[1], (std::vector<std::string>{"O'Brien", "4"}));
}

// All or nothing on the server: the second table refused leaves neither table, and the error
// box says so of both.
TEST_F(wizard_sheets_on_server, all_or_nothing_leaves_every_table_as_it_was) {
    to_step2_with_two_sheets();
    click("btnback");
    click("rb_server");
    click("btnnext");
    in_dialog("btn_table_options", [](QDialog& options) {
        named<QCheckBox>(&options, QStringLiteral("All or nothing"))->setChecked(true);
        press_ok(options);
    });
    show_sheet(1);
    edit_field(0, [](Teditgrid& edit) {
        edit.findChild<QLineEdit*>(QStringLiteral("flength"))->setText(QStringLiteral("2"));
    });
    dialogs.check_answers.push_back(true);
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("4"));
    connect_and_choose();
    click("btnnext");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("Nothing changed: tables `jan`, `feb_2026` on ")))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(dialogs.errors[0].contains(QStringLiteral("Done before"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(database->query("SHOW TABLES").empty());
}

}  // namespace
}  // namespace tabrovia
