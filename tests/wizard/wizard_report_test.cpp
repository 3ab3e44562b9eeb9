// What the window tells once an export is over, and what it keeps: the summary on the last
// page, the error box of a failed or stopped export, the way back to step 2 after it, and the
// field rows the user edited.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "test_workbook.h"
#include "wizard_fixture.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

class wizard_report : public wizard_test {
protected:
    // "Sheet1" with the numbers 1 to `rows` down column A.
    QString numbers_workbook(int rows) {
        std::string data;
        for (int r = 1; r <= rows; ++r) {
            const std::string n = std::to_string(r);
            data += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>";
        }
        const QString book = path("numbers.xlsx");
        testing_support::write_zip(book.toStdString(), testing_support::one_sheet(data));
        return book;
    }

    // Step 2 of a dump run of `book`, with the first field row renamed through Edit Field.
    void to_step2_with_edited_field(const QString& book) {
        choose_workbook(book);
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
        rename_field(0, QStringLiteral("Amount"));
    }

    void rename_field(int row, const QString& name) {
        control<QTableWidget>("grid")->selectRow(row);
        QTimer::singleShot(0, [this, name] {
            editgrid->findChild<QLineEdit*>(QStringLiteral("fname"))->setText(name);
            QTest::mouseClick(editgrid->findChild<QAbstractButton*>(QStringLiteral("btn2")),
                              Qt::LeftButton);
        });
        click("btn3");
    }

    QString summary() const { return control<QLabel>("lbl_summary")->text(); }

    static QString file_text(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(wizard_report, the_last_page_says_what_the_run_wrote_and_where) {
    const struct {
        int rows;
        const char* said;
    } cases[] = {{1, "1 row"}, {2000, "2,000 rows"}, {0, "0 rows"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        if (c.rows == 0) {
            // A row of names alone: an empty sheet is refused on the table page.
            write_workbook(path("numbers.xlsx").toStdString(), {{"Names", {{std::string("n")}}}});
            choose_workbook(path("numbers.xlsx"));
            click("chk_names");
        } else {
            choose_workbook(numbers_workbook(c.rows));
        }
        click("btnnext");
        type_into("sql_table_name", QStringLiteral("Counts"));
        dialogs.save_answers.push_back(path("counts"));
        dialogs.confirm_answers.push_back(true);
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("6"));
        EXPECT_EQ(control<QLabel>("lbl4")->text(), QStringLiteral("The Conversion Process Completed!"));
        const QString expected = QRegularExpression::escape(
            QString::fromLatin1(c.said) + QStringLiteral(" of table `counts` into ") +
            path("counts.SQL"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + expected + QStringLiteral(" in \\d+\\.\\d s$"))
                        .match(summary())
                        .hasMatch())
            << summary().toStdString();
        EXPECT_TRUE(control<QLabel>("lbl_summary")->isVisible());
        click("btnback");
    }
}

// A save path longer than the page is wide is shortened in its middle, the file's name still
// in sight, and shown whole in the tooltip.
TEST_F(wizard_report, a_long_save_path_is_shortened_in_its_middle) {
    const QString deep = path("a_folder_with_a_name_long_enough_to_reach_past_the_right_edge_of_"
                              "the_summary_on_the_last_page");
    ASSERT_TRUE(QDir().mkpath(deep));
    choose_workbook(numbers_workbook(3));
    click("btnnext");
    type_into("sql_table_name", QStringLiteral("counts"));
    dialogs.save_answers.push_back(deep + QStringLiteral("/counts"));
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6"));
    const QString file = deep + QStringLiteral("/counts.SQL");
    EXPECT_FALSE(summary().contains(file));
    EXPECT_TRUE(summary().contains(QStringLiteral("\u2026"))) << summary().toStdString();
    EXPECT_TRUE(summary().contains(QStringLiteral("/counts.SQL in "))) << summary().toStdString();
    EXPECT_EQ(control<QLabel>("lbl_summary")->toolTip(), file);
}

// A failed export tells what the script holds, and once its box is closed the page says so
// in place of "Processing Data..." and the gauge; Back leads to step 2 with the edited field,
// the table name and the prefix as they were, and the run can go again.
TEST_F(wizard_report, a_failed_export_tells_what_it_left_and_goes_back_to_step_two) {
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full to fail writes";
    to_step2_with_edited_field(numbers_workbook(3000));
    type_into("sql_table_name", QStringLiteral("orders"));
    type_into("edit_prefix", QStringLiteral("p_"));
    // A disk that takes no byte: the script fails at its first write.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path("out.SQL")));
    dialogs.save_answers.push_back(path("out"));
    dialogs.confirm_answers.push_back(true);
    click("btnnext");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot write to file \"") + path("out.SQL")))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(step(), QStringLiteral("5"));
    for (const char* running : {"img1", "lbl5", "gauge"})
        EXPECT_FALSE(control<QWidget>(running)->isVisible()) << running;
    // Not a row reached the file: there is nothing more to say of it.
    EXPECT_EQ(control<QLabel>("lbl_failed")->text(), QStringLiteral("The export failed."));
    EXPECT_FALSE(control<QWidget>("btnnext")->isEnabled());
    ASSERT_TRUE(control<QWidget>("btnback")->isEnabled());
    EXPECT_EQ(form->focusWidget(), control<QWidget>("btnback"));

    click("btnback");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
    EXPECT_EQ(grid_rows(), std::vector<std::string>{"amount VARCHAR 255"});
    EXPECT_EQ(control<QLineEdit>("sql_table_name")->text(), QStringLiteral("orders"));
    EXPECT_EQ(control<QLineEdit>("edit_prefix")->text(), QStringLiteral("p_"));
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());

    // The next run shows the working page again.
    QFile::remove(path("out.SQL"));
    dialogs.save_answers.push_back(path("out"));
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6"));
    EXPECT_TRUE(control<QWidget>("lbl_failed")->isHidden());
    EXPECT_FALSE(control<QWidget>("gauge")->isHidden());
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

// Field rows stay as edited between the steps while the workbook, the sheet and the names
// box stay; they are proposed afresh when one of those changes.
TEST_F(wizard_report, edited_field_rows_are_kept_until_their_sheet_changes) {
    write_workbook(path("two.xlsx").toStdString(),
                   {{"First", {{std::string("id"), std::string("name")}, {1.0, std::string("a")}}},
                    {"Second", {{std::string("code")}}}});
    choose_workbook(path("two.xlsx"));
    click("chk_names");
    click("rb_server");
    click("btnnext");
    rename_field(1, QStringLiteral("Customer"));
    const std::vector<std::string> edited{"id VARCHAR 255", "customer VARCHAR 255"};
    ASSERT_EQ(grid_rows(), edited);

    click("btnnext");  // step 4
    click("btnback");
    EXPECT_EQ(grid_rows(), edited);
    click("btnback");  // step 1, nothing changed
    click("btnnext");
    EXPECT_EQ(grid_rows(), edited);

    EXPECT_TRUE(dialogs.notices.empty());

    click("btnback");
    click("chk_names");  // the names box changed
    click("btnnext");
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"column VARCHAR 255", "column_1 VARCHAR 255"}));
    // Not without a word.
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0], QStringLiteral("The field rows were made anew from the sheet: the "
                                                 "edit of field customer was cleared."));

    rename_field(0, QStringLiteral("Key"));
    click("btnback");
    choose_workbook(path("two.xlsx"), 1);  // another sheet
    click("btnnext");
    EXPECT_EQ(grid_rows(), std::vector<std::string>{"column VARCHAR 255"});
    ASSERT_EQ(dialogs.notices.size(), 2u);
    EXPECT_EQ(dialogs.notices[1], QStringLiteral("The field rows were made anew from another sheet: "
                                                 "the edit of field key was cleared."));
    click("btnback");
    control<QListWidget>("sheets")->setCurrentRow(0);
    click("btnnext");
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"column VARCHAR 255", "column_1 VARCHAR 255"}));
}

// Close during an export asks; Stop ends the run after the statement in flight and tells what
// the script holds, then the program ends. The script keeps whole statements only.
TEST_F(wizard_report, stop_ends_the_export_between_statements_and_says_what_it_left) {
    choose_workbook(numbers_workbook(3000));
    click("btnnext");
    dialogs.save_answers.push_back(path("stopped"));
    dialogs.stop_answers.push_back(true);
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { click("btnclose"); });
        click("btnnext");
    });
    EXPECT_EQ(run_until_exit(20), 0);
    EXPECT_EQ(dialogs.stop_questions, 1);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.unseen_errors.empty());
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^The export was stopped.\n\n") +
                           QRegularExpression::escape(path("stopped.SQL")) +
                           QStringLiteral(" is incomplete: it holds the CREATE TABLE and (\\d+) of "
                                          "3,000 rows\\.$"))
            .match(dialogs.errors[0]);
    ASSERT_TRUE(said.hasMatch()) << dialogs.errors[0].toStdString();
    const int rows = said.captured(1).toInt();
    EXPECT_LT(rows, 3000);
    EXPECT_TRUE(control<QLabel>("lbl_failed")->text().startsWith(QStringLiteral("The export was stopped.\n") +
                                                                 path("stopped.SQL") + QStringLiteral(" is incomplete")));
    const QString script = file_text(path("stopped.SQL"));
    EXPECT_EQ(script.count(QStringLiteral("insert into")), rows);
    EXPECT_TRUE(script.endsWith(QStringLiteral(" );")));
}

}  // namespace
}  // namespace tabrovia
