// Runs of the wizard to a dump file, and the checks and notices on the way.

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "funcs/sql_dump_file.h"
#include "test_workbook.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

// Each test starts on step 1 with orders.xlsx on disk but not yet chosen, so it can take its own
// way to step 2 or go there through to_step2().
class wizard_dump : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        workbook = path("orders.xlsx");
        // Orders is the second sheet, so a run that ignored the choice in the list would show in
        // the dump. Its rows hold the cases the script has to handle: a quote and a backslash to
        // escape, an empty row between two full ones, and an empty text.
        write_workbook(workbook.toStdString(),
                       {{"Notes", {{std::string("just a note")}}},
                        {"Orders",
                         {{std::string("ID"), std::string("Name"), std::string("Total")},
                          {1.0, std::string("O'Brien"), std::string("a\\b")},
                          {},
                          {3.0, std::string(), std::string("x")}}}});
    }

    // Step 1 with the Orders sheet and its first row as the names, then Next.
    void to_step2() {
        choose_workbook(workbook, 1);
        click("chk_names");
        click("btnnext");
        // A failed ASSERT returns from this helper only; the calling test goes on, and its own
        // checks fail after it.
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    // A file that can't be opened reads as "(missing)", so a comparison shows that it was absent
    // and not merely empty.
    static std::string file_bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(missing)";
    }

    QString workbook;
};

// The whole script for the Orders sheet under the table name my_orders and the prefix p_. The
// empty row between 1 and 3 gives no insert, O'Brien becomes O\'Brien, a\b becomes a\\b, and the
// number 1.0 goes out as '1', in quotes because its field is VARCHAR.
const std::string orders_dump =
    std::string(dump_file_head) +
    " CREATE TABLE `my_orders` (   `p_id`  VARCHAR(255)  ,  `p_name`  VARCHAR(255)  ,"
    "  `p_total`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;"
    "insert into `my_orders` values('1','O\\'Brien','a\\\\b' );"
    "insert into `my_orders` values('3','','x' );";

TEST_F(wizard_dump, runs_from_step_one_to_six_and_back_to_a_new_run) {
    choose_workbook(workbook, 1);
    EXPECT_EQ(dialogs.open_filter, QStringLiteral("MS Excel Files (*.xls *.xlsx);;Excel workbooks with macros (*.xlsm);;All files (*)"));
    EXPECT_EQ(control<QLabel>("filename")->text(), workbook);
    ASSERT_EQ(control<QListWidget>("sheets")->count(), 2);
    click("chk_names");
    click("btnnext");
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
    EXPECT_TRUE(control<QWidget>("btnback")->isEnabled());
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"id VARCHAR 255", "name VARCHAR 255",
                                                     "total VARCHAR 255"}));

    // "My Orders" has to come out as my_orders, in the script and in the box itself after the run;
    // the prefix turns id into p_id in the script.
    type_into("sql_table_name", QStringLiteral("My Orders"));
    type_into("edit_prefix", QStringLiteral("p_"));
    // The answer is queued before the click because the save dialog is asked for inside it. It
    // ends in .sql, but the file looked for below is result.SQL: the ending is put in capitals.
    dialogs.save_answers.push_back(path("result.sql"));
    click("btnnext");

    EXPECT_EQ(dialogs.save_filter, QStringLiteral("SQL files (*.SQL)"));
    EXPECT_TRUE(dialogs.notices.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(step(), QStringLiteral("6"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz6"));
    EXPECT_FALSE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnback")->isEnabled());
    EXPECT_EQ(file_bytes(path("result.SQL")), orders_dump);
    EXPECT_EQ(control<QLineEdit>("sql_table_name")->text(), QStringLiteral("my_orders"));
    // 4 matches the sheet's four rows, the header and the empty row counted, though only two
    // inserts are written.
    EXPECT_EQ(control<QProgressBar>("gauge")->maximum(), 4);
    EXPECT_EQ(control<QProgressBar>("gauge")->value(), 4);

    // Back from a finished run leads to step 1, not to step 2. The gauge is emptied, while the
    // workbook, the chosen sheet and the check box stay as they were.
    click("btnback");
    EXPECT_EQ(step(), QStringLiteral("1"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz1"));
    EXPECT_FALSE(control<QWidget>("btnback")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_EQ(control<QProgressBar>("gauge")->value(), 0);
    EXPECT_EQ(control<QLabel>("filename")->text(), workbook);
    EXPECT_EQ(control<QListWidget>("sheets")->currentRow(), 1);
    EXPECT_TRUE(control<QAbstractButton>("chk_names")->isChecked());

    // The same sheet again; the second run overwrites the dump only when told to.
    click("btnnext");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(grid_rows().size(), 3u);
    dialogs.save_answers.push_back(path("result"));
    dialogs.confirm_answers.push_back(true);
    click("btnnext");
    EXPECT_EQ(dialogs.confirmations,
              std::vector<QString>{QStringLiteral("The file aleady exists, overwrite it?")});
    EXPECT_EQ(step(), QStringLiteral("6"));
    // The table name and the prefix were not typed again, yet the dump must equal the first one,
    // so both have to last through the way back to step 1. An appended script would fail here too.
    EXPECT_EQ(file_bytes(path("result.SQL")), orders_dump);
}

// A workbook whose own name ends in .SQL: the save step refuses to write the script over it,
// whatever the spelling, and stays on step 2 with the workbook unharmed.
TEST_F(wizard_dump, the_script_is_never_saved_over_its_workbook) {
    const QString book = path("orders.SQL");
    ASSERT_TRUE(QFile::copy(workbook, book));
    const std::string before = file_bytes(book);
    choose_workbook(book, 1);
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    // Each Next takes one answer. "orders" gets the ending and becomes orders.SQL, the workbook
    // itself; the second answer names the same file through a "." folder and with a small-letter
    // ending.
    dialogs.save_answers.push_back(path("orders"));
    dialogs.save_answers.push_back(path(".") + QStringLiteral("/orders.sql"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        click("btnnext");
        EXPECT_EQ(step(), QStringLiteral("2"));
    }
    EXPECT_EQ(dialogs.notices,
              std::vector<QString>(2, QStringLiteral("The script can't be saved over the workbook "
                                                     "it is made from; please choose another "
                                                     "file")));
    // The file exists, yet the overwrite question is not asked: the refusal comes before it.
    EXPECT_TRUE(dialogs.confirmations.empty());
    EXPECT_EQ(file_bytes(book), before);
}

// Next is enabled on a fresh window, so the click reaches the check and raises the notice. After
// an unreadable workbook the button is disabled instead.
TEST_F(wizard_dump, next_on_step_one_needs_a_workbook) {
    click("btnnext");
    EXPECT_EQ(dialogs.notices, std::vector<QString>{QStringLiteral("Please choose an excel file!")});
    EXPECT_EQ(step(), QStringLiteral("1"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz1"));
}

// An empty sheet would make a table of one made-up field: refused before the file is chosen.
TEST_F(wizard_dump, a_sheet_without_data_stays_on_step_two) {
    const QString empty = path("empty.xlsx");
    write_workbook(empty.toStdString(), {{"Empty", {}}});
    choose_workbook(empty);
    click("btnnext");
    // Step 1 lets the empty sheet through; the refusal comes with the next click, on the way out
    // of step 2.
    ASSERT_EQ(step(), QStringLiteral("2"));
    click("btnnext");
    EXPECT_EQ(dialogs.notices,
              std::vector<QString>{QStringLiteral("sheet \"Empty\" has no data: nothing written")});
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
}

TEST_F(wizard_dump, refuses_an_empty_or_badly_starting_table_name) {
    to_step2();
    // The three ways to be refused: no name, a digit at the start, and a space at the start, which
    // is not trimmed away. The empty name has a notice of its own.
    const struct {
        const char* name;
        const char* notice;
    } cases[] = {
        {"", "Please input the Mysql Table Name"},
        {"1st_table", "Please input a valid Mysql Table Name"},
        {" orders", "Please input a valid Mysql Table Name"},
    };
    // QApplication::focusWidget() tells only of the active window, so the form must be active for
    // the focus checks in the loop.
    QApplication::setActiveWindow(form.get());
    for (const auto& c : cases) {
        dialogs.notices.clear();
        type_into("sql_table_name", QString::fromLatin1(c.name));
        // Focus is moved away first. Otherwise the name box could still hold it from the case
        // before, and the check below would pass without the refusal having set it.
        control<QWidget>("btnnext")->setFocus();
        click("btnnext");
        EXPECT_EQ(dialogs.notices, std::vector<QString>{QString::fromLatin1(c.notice)}) << c.name;
        EXPECT_EQ(step(), QStringLiteral("2"));
        EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("sql_table_name")) << c.name;
    }
    EXPECT_TRUE(dialogs.save_answers.empty());
}

TEST_F(wizard_dump, a_cancelled_save_or_a_kept_file_stays_on_step_two) {
    to_step2();
    // An empty path is the answer of a cancelled save dialog.
    dialogs.save_answers.push_back(QString());
    click("btnnext");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));

    QFile existing(path("keep.SQL"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old content");
    existing.close();
    // The ending is settled before the file is looked for: the answer keep.sql has to raise the
    // overwrite question for the existing keep.SQL. The answer "no" must then leave its content
    // untouched.
    dialogs.save_answers.push_back(path("keep.sql"));
    dialogs.confirm_answers.push_back(false);
    click("btnnext");
    EXPECT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
    EXPECT_EQ(file_bytes(path("keep.SQL")), "old content");
}

TEST_F(wizard_dump, choosing_a_workbook) {
    choose_workbook(workbook, 1);

    // Cancelled: the path, the list and the chosen sheet stay.
    dialogs.open_answers.push_back(QString());
    click("btn_brows");
    EXPECT_EQ(control<QLabel>("filename")->text(), workbook);
    EXPECT_EQ(control<QListWidget>("sheets")->count(), 2);
    EXPECT_EQ(control<QListWidget>("sheets")->currentRow(), 1);

    // Unreadable: an error box, and Next stays off until a readable one is chosen.
    const QString broken = path("broken.xlsx");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    dialogs.open_answers.push_back(broken);
    click("btn_brows");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    // Unlike the cancelled choice above, a failed one does replace the path on show, so Next has
    // to be off or the run would go on with a file that can't be read.
    EXPECT_EQ(control<QLabel>("filename")->text(), broken);
    EXPECT_FALSE(control<QWidget>("btnnext")->isEnabled());

    choose_workbook(workbook, 0);
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_EQ(control<QListWidget>("sheets")->currentRow(), 0);
}

TEST_F(wizard_dump, first_row_names_follow_the_check_box) {
    choose_workbook(workbook, 1);
    // chk_names is left unticked, so the names are made up and numbered to keep them apart:
    // column, column_1, column_2. With the box ticked the same sheet gives id, name and total.
    click("btnnext");
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"column VARCHAR 255", "column_1 VARCHAR 255",
                                                     "column_2 VARCHAR 255"}));
}

// Back leads to step 2 from there, so that the run can be mended and made again.
TEST_F(wizard_dump, an_export_error_leaves_step_five_with_back) {
    to_step2();
    // The save step accepts a path in a folder that does not exist; the failure comes only when
    // the run tries to create the file, hence step 5 and not step 2.
    dialogs.save_answers.push_back(path("no-such-folder/out"));
    click("btnnext");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot create file \""))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(step(), QStringLiteral("5"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz5"));
    EXPECT_FALSE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnback")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnclose")->isEnabled());
}

// Opening failures are reported by the export and by the field proposal themselves: the export
// then ends normally (step 6), the proposal leaves the wizard where it was.
TEST_F(wizard_dump, a_workbook_gone_unreadable_is_reported_on_the_way) {
    to_step2();
    QFile book(workbook);
    // The content is spoilt only after step 2 has read the sheet, so the field rows are already
    // there when the export finds the workbook unreadable.
    ASSERT_TRUE(book.open(QIODevice::WriteOnly | QIODevice::Truncate));
    book.write("no longer a workbook");
    book.close();

    dialogs.save_answers.push_back(path("partial"));
    click("btnnext");
    EXPECT_EQ(dialogs.notices.size(), 1u);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(step(), QStringLiteral("6"));
    // The CREATE TABLE is built from those field rows and is written all the same; no insert
    // follows it. new_table is the table name when none was typed.
    EXPECT_EQ(file_bytes(path("partial.SQL")),
              std::string(dump_file_head) +
                  " CREATE TABLE `new_table` (   `id`  VARCHAR(255)  ,  `name`  VARCHAR(255)  ,"
              "  `total`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");

    click("btnback");
    dialogs.notices.clear();
    click("btnnext");
    ASSERT_EQ(dialogs.notices.size(), 2u);
    EXPECT_EQ(dialogs.notices[1], QStringLiteral("Could not open this File!"));
    EXPECT_EQ(step(), QStringLiteral("1"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz1"));
}

TEST_F(wizard_dump, close_during_the_export_ends_the_program_after_it) {
    to_step2();
    dialogs.save_answers.push_back(path("closing"));
    // Go on, both times: Close, then the window's close box.
    dialogs.stop_answers = {false, false};
    bool close_refused = false;
    bool window_stayed = false;
    // The outer timer fires once run_until_exit() starts the event loop. It queues the inner one
    // before clicking Next, because that click returns only when the export is over.
    QTimer::singleShot(0, [&] {
        // Handled while the export lets events through after a row.
        QTimer::singleShot(0, [&] {
            click("btnclose");
            // close() returns false when the window turns the request down, which it must do while
            // the export is still running.
            close_refused = !form->close();
            window_stayed = form->isVisible();
        });
        click("btnnext");
    });
    // 0 means that the program ended by itself after the export; the watchdog would end it with 1
    // after 20 seconds.
    EXPECT_EQ(run_until_exit(20), 0);
    EXPECT_TRUE(close_refused);
    EXPECT_TRUE(window_stayed);
    EXPECT_EQ(dialogs.stop_questions, 2);
    EXPECT_EQ(step(), QStringLiteral("6"));
    // This run has the default table name and no prefix, so the expected text is made from
    // orders_dump: my_orders becomes new_table and `p_id` becomes `id`.
    EXPECT_EQ(file_bytes(path("closing.SQL")),
              QByteArray::fromStdString(orders_dump).replace("my_orders", "new_table").replace("`p_", "`").toStdString());
}

// Propose Types reads the sheet with the wait cursor and the step buttons held while the window
// takes its events; the rows get the types of their data, names kept, and the dump writes
// each value in its field's form.
TEST_F(wizard_dump, propose_types_rewrites_the_grid_for_the_run) {
    to_step2();
    auto* propose = control<QAbstractButton>("btn_propose");
    ASSERT_NE(propose, nullptr);
    EXPECT_EQ(propose->text(), QStringLiteral("Propose Types"));
    EXPECT_EQ(propose->geometry(), QRect(130, 228, 99, 25));
    EXPECT_EQ(propose->font(), control<QWidget>("btn3")->font());
    QApplication::setActiveWindow(form.get());
    control<QWidget>("btn3")->setFocus();
    // The key goes to the widget that holds the focus, so this pins the tab order: btn_propose
    // comes right after btn3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("btn_propose"));

    // The held state exists only during the pass, so it is recorded from inside and checked after
    // the click. If the pass let no events through, the flag would stay false and the test would
    // fail.
    bool busy = false;
    QTimer::singleShot(0, [&] {  // handled while the pass lets events through
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busy = cursor != nullptr && cursor->shape() == Qt::WaitCursor && !propose->isEnabled() &&
               !control<QWidget>("btnnext")->isEnabled() && !control<QWidget>("btnback")->isEnabled();
    });
    click("btn_propose");
    EXPECT_TRUE(busy);
    // Qt keeps override cursors on a stack; null means that the wait cursor was taken off again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(propose->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnback")->isEnabled());
    // The ID column holds only 1 and 3, so it becomes INT 11; the other two hold text and stay
    // VARCHAR 255.
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"id INT 11", "name VARCHAR 255",
                                                     "total VARCHAR 255"}));

    dialogs.save_answers.push_back(path("typed.sql"));
    click("btnnext");
    EXPECT_EQ(step(), QStringLiteral("6"));
    // As id is now an INT field, its values go out bare: values(1, where the VARCHAR dump has
    // values('1'. The empty name is still written as ''.
    EXPECT_EQ(file_bytes(path("typed.SQL")),
              std::string(dump_file_head) +
              " CREATE TABLE `new_table` (   `id`  INT(11)  ,  `name`  VARCHAR(255)  ,"
              "  `total`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;"
              "insert into `new_table` values(1,'O\\'Brien','a\\\\b' );"
              "insert into `new_table` values(3,'','x' );");
}

}  // namespace
}  // namespace tabrovia
