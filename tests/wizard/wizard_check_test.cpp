// The value check on the way to step 5: the notice of what the table can't hold, its two
// buttons, and back on step 2 the field rows as the user left them.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "test_workbook.h"
#include "wizard/check_notice_dialog.h"
#include "wizard_fixture.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

class wizard_check : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        workbook = path("notes.xlsx");
        write_workbook(workbook.toStdString(),
                       {{"People",
                         {{std::string("Name"), std::string("Notes")},
                          {std::string("Ann"), std::string(300, 'n')}}}});
        choose_workbook(workbook, 0);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    // Renames field row 1 through Edit Selected.
    void rename_first_field(const QString& name) {
        control<QTableWidget>("grid")->selectRow(0);
        QTimer::singleShot(0, [this, name] {
            editgrid->findChild<QLineEdit*>(QStringLiteral("fname"))->setText(name);
            QTest::mouseClick(editgrid->findChild<QAbstractButton*>(QStringLiteral("btn2")),
                              Qt::LeftButton);
        });
        click("btn3");
    }

    QString workbook;
};

const QString too_long =
    QStringLiteral("sheet \"People\", cell B2: 300 characters do not fit field 'notes' "
                   "VARCHAR(255): make the field longer, or TEXT (Propose Types does)");

// The check comes before the save dialog: going back to the fields asks for no file.
TEST_F(wizard_check, back_to_the_fields_as_they_were_left_and_nothing_written) {
    rename_first_field(QStringLiteral("person"));
    dialogs.check_answers.push_back(false);
    click("btnnext");
    EXPECT_TRUE(dialogs.save_offer.isEmpty());  // no save dialog was opened
    ASSERT_EQ(dialogs.check_notices.size(), 1u);
    EXPECT_EQ(dialogs.check_notices[0], QStringList{too_long});
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(shown_page(), QStringLiteral("wiz2"));
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnback")->isEnabled());
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"person VARCHAR 255", "notes VARCHAR 255"}));
    EXPECT_FALSE(QFile::exists(path("people.SQL")));

    // Propose Types makes the field TEXT: the next try passes without a notice.
    click("btn_propose");
    EXPECT_EQ(grid_rows()[1], "notes TEXT ");
    dialogs.save_answers.push_back(path("people.sql"));
    click("btnnext");
    EXPECT_EQ(dialogs.check_notices.size(), 1u);
    EXPECT_EQ(step(), QStringLiteral("6"));
}

TEST_F(wizard_check, export_anyway_writes_the_values_as_they_are) {
    dialogs.save_answers.push_back(path("people.sql"));
    dialogs.check_answers.push_back(true);
    click("btnnext");
    EXPECT_EQ(dialogs.check_notices.size(), 1u);
    EXPECT_EQ(step(), QStringLiteral("6"));
    QFile script(path("people.SQL"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_TRUE(script.readAll().contains(QByteArray(300, 'n')));
}

// Error cells, and formulas stored without their values: the notice names the window's own
// way to write them as NULL; Export Anyway while they are refused stops before any file is
// made (the run would fail at the first of them, half-written); with "write NULL" chosen in
// Table Options they pass as NULL, and the choice is a habit kept for the next start.
TEST_F(wizard_check, error_cells_and_formulas_without_values_are_refused_or_written_as_null) {
    struct case_row {
        const char* cell;      // A3, the cell at fault
        const char* choice;    // the Table Options control
        QString problem;       // the check notice's line
        const char* refusal;   // in the notice after Export Anyway
        error_cells export_settings::*kept;
    };
    const case_row cases[] = {
        {"<c r=\"A3\" t=\"e\"><v>#N/A</v></c>", "Error cells",
         QStringLiteral("sheet \"Sheet1\", cell A3: holds the error value #N/A, which field 'n' "
                        "VARCHAR(255) can't take: mend the cell in the workbook, or choose \"Error "
                        "cells: write NULL\" in Table Options"),
         "\"Error cells: refuse\"", &export_settings::errors},
        {"<c r=\"A3\"><f>A2+1</f></c>", "Formulas without a value", {},
         "\"Formulas without a value: refuse\"", &export_settings::formulas},
    };
    for (const case_row& c : cases) {
        SCOPED_TRACE(c.choice);
        restart_window();
        dialogs.clear();
        QFile::remove(path("faults.SQL"));
        const QString book = path("faults.xlsx");
        testing_support::write_zip(
            book.toStdString(),
            testing_support::one_sheet(std::string("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>n</t></is></c></row>"
                                                   "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"3\">") +
                                       c.cell + "</row>"));
        choose_workbook(book);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
        dialogs.check_answers.push_back(true);
        click("btnnext");
        ASSERT_EQ(dialogs.check_notices.size(), 1u);
        ASSERT_EQ(dialogs.check_notices[0].size(), 1);
        const QString line = dialogs.check_notices[0][0];
        if (!c.problem.isEmpty()) {
            EXPECT_EQ(line.toStdString(), c.problem.toStdString());
        }
        EXPECT_TRUE(line.startsWith(QStringLiteral("sheet \"Sheet1\", cell A3: "))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("or choose \"") + QLatin1String(c.choice) +
                                  QStringLiteral(": write NULL\" in Table Options")))
            << line.toStdString();
        ASSERT_EQ(dialogs.notices.size(), 1u);
        EXPECT_TRUE(dialogs.notices[0].contains(QLatin1String(c.refusal))) << dialogs.notices[0].toStdString();
        EXPECT_EQ(step(), QStringLiteral("2"));
        EXPECT_TRUE(dialogs.save_offer.isEmpty());

        in_dialog("btn_table_options", [&c](QDialog& options) {
            named<QComboBox>(&options, QLatin1String(c.choice))->setCurrentIndex(1);
            press_ok(options);
        });
        type_into("sql_table_name", QStringLiteral("t"));
        dialogs.save_answers.push_back(path("faults"));
        click("btnnext");
        EXPECT_EQ(dialogs.check_notices.size(), 1u);
        ASSERT_EQ(step(), QStringLiteral("6"));
        QFile script(path("faults.SQL"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        EXPECT_TRUE(script.readAll().endsWith("insert into `t` values(NULL );"));

        restart_window();
        EXPECT_EQ(form->settings().*c.kept, error_cells::null);
        kept_settings()->clear();
    }
}

// The notice itself: its list to scroll and copy, its two buttons, each control named.
TEST_F(wizard_check, the_notice_lists_the_problems_with_two_named_buttons) {
    const QStringList lines = {too_long, QStringLiteral("2 more problems")};
    for (const bool anyway : {false, true}) {
        check_notice_dialog notice(form.get(), workbook, lines);
        notice.show();
        EXPECT_TRUE(notice.heading->text().contains(workbook));
        EXPECT_EQ(notice.heading->buddy(), notice.problems);
        EXPECT_EQ(notice.problems->toPlainText(), lines.join(QLatin1Char('\n')));
        EXPECT_TRUE(notice.problems->isReadOnly());
        EXPECT_TRUE(notice.problems->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(notice.problems->accessibleName(), QStringLiteral("Problems found"));
        EXPECT_EQ(notice.back->accessibleName(), QStringLiteral("Back to the fields"));
        EXPECT_EQ(notice.export_anyway->accessibleName(), QStringLiteral("Export Anyway"));
        EXPECT_TRUE(notice.back->isDefault());
        QTest::mouseClick(anyway ? notice.export_anyway : notice.back, Qt::LeftButton);
        EXPECT_EQ(notice.result(), anyway ? QDialog::Accepted : QDialog::Rejected);
    }
}

}  // namespace
}  // namespace tabrovia
