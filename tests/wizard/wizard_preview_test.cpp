// Step 2's Range box and Preview dialog, driven as a user would: the range proposes the field
// rows from its cells, the preview shows the rows as they would be written and follows the
// range and the field rows.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "test_workbook.h"
#include "wizard/preview_dialog.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

class wizard_preview : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        QApplication::setActiveWindow(form.get());
        const QString workbook = path("report.xlsx");
        // A title, a note, the header on row 4 from column B, the data, a total.
        write_workbook(workbook.toStdString(),
                       {{"Report",
                         {{std::string("Sales report")},
                          {std::string("figures in EUR")},
                          {},
                          {{}, std::string("Region"), std::string("Units")},
                          {{}, std::string("North"), 10.0},
                          {{}, std::string("South"), 20.0},
                          {{}, std::string("Total"), 30.0}}}});
        choose_workbook(workbook);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    // Types `text` into the Range box and leaves it, as Tab does.
    void enter_range(const QString& text) {
        type_into("edt_range", text);
        QTest::keyClick(control<QLineEdit>("edt_range"), Qt::Key_Return);
    }

    preview_dialog* preview() const { return form->findChild<preview_dialog*>(); }

    // The preview's column headers and its rows, each cell as shown.
    std::vector<std::string> preview_lines() const {
        auto* table = preview()->findChild<QTableWidget*>(QStringLiteral("preview_table"));
        std::vector<std::string> lines;
        std::string header;
        for (int c = 0; c < table->columnCount(); ++c)
            header += (c ? " | " : "") +
                      table->horizontalHeaderItem(c)->text().replace('\n', ' ').toStdString();
        lines.push_back(header);
        for (int r = 0; r < table->rowCount(); ++r) {
            std::string line = table->verticalHeaderItem(r)->text().toStdString() + ":";
            for (int c = 0; c < table->columnCount(); ++c)
                line += " " + (table->item(r, c) ? table->item(r, c)->text().toStdString() : "");
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(wizard_preview, the_range_box_proposes_the_field_rows_from_its_cells) {
    auto* box = control<QLineEdit>("edt_range");
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Range"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QString());
    // The whole used range by default: the title names the first field.
    EXPECT_EQ(grid_rows().front(), "sales_report VARCHAR 255");

    enter_range(QStringLiteral("b4:c"));
    EXPECT_EQ(box->text(), QStringLiteral("B4:C"));
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"region VARCHAR 255", "units VARCHAR 255"}));

    // A text that is no range is refused, and the range in use stays; what was typed stays in
    // the box to be mended, marked with the reason.
    enter_range(QStringLiteral("C4:B9"));
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_TRUE(dialogs.notices[0].contains(QStringLiteral("\"C4:B9\" is reversed")))
        << dialogs.notices[0].toStdString();
    EXPECT_EQ(box->text(), QStringLiteral("C4:B9"));
    EXPECT_EQ(box->accessibleDescription(), dialogs.notices[0]);
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"region VARCHAR 255", "units VARCHAR 255"}));
    enter_range(QStringLiteral("B4:C"));
    EXPECT_TRUE(box->accessibleDescription().isEmpty());

    // Emptied, the used range is the table again.
    enter_range(QString());
    EXPECT_EQ(grid_rows().front(), "sales_report VARCHAR 255");
}

TEST_F(wizard_preview, the_preview_shows_the_rows_as_written_and_follows_range_and_fields) {
    enter_range(QStringLiteral("B4:C6"));
    click("btn_preview");
    EXPECT_EQ(dialogs.shown_beside, (std::vector<QString>{QStringLiteral("Preview")}));
    ASSERT_NE(preview(), nullptr);
    EXPECT_TRUE(preview()->isVisible());
    EXPECT_EQ(preview()->accessibleName(), QStringLiteral("Preview"));
    EXPECT_EQ(preview_lines(), (std::vector<std::string>{"region VARCHAR(255) | units VARCHAR(255)",
                                                         "5: 'North' '10'", "6: 'South' '20'"}));

    // The field rows change: the preview follows with the values' new forms.
    click("btn_propose");
    EXPECT_EQ(preview_lines(), (std::vector<std::string>{"region VARCHAR(255) | units INT(11)",
                                                         "5: 'North' 10", "6: 'South' 20"}));

    // The range changes: the rows follow, the total included now, and the fields keep their
    // proposed types.
    enter_range(QStringLiteral("B4:C"));
    EXPECT_EQ(preview_lines().size(), 4u);
    EXPECT_EQ(preview_lines().back(), "7: 'Total' 30");
    EXPECT_TRUE(dialogs.notices.empty());
}

TEST_F(wizard_preview, values_the_check_would_refuse_are_highlighted) {
    const QString workbook = path("long.xlsx");
    write_workbook(workbook.toStdString(),
                   {{"Notes", {{std::string("note")}, {std::string(300, 'x')}, {std::string("ok")}}}});
    click("btnback");
    choose_workbook(workbook);
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    click("btn_preview");
    auto* table = preview()->findChild<QTableWidget*>(QStringLiteral("preview_table"));
    ASSERT_EQ(table->rowCount(), 2);
    // 300 characters do not fit the proposed VARCHAR(255); "ok" does.
    const QTableWidgetItem* refused = table->item(0, 0);
    const QTableWidgetItem* kept = table->item(1, 0);
    EXPECT_NE(refused->background(), kept->background());
    EXPECT_TRUE(refused->toolTip().contains(QStringLiteral("300"))) << refused->toolTip().toStdString();
    // Not by its colour alone: a screen reader says why.
    EXPECT_EQ(refused->data(Qt::AccessibleDescriptionRole).toString(), refused->toolTip());
    EXPECT_TRUE(kept->toolTip().isEmpty());
    EXPECT_TRUE(preview()->findChild<QLabel*>(QStringLiteral("preview_summary"))
                    ->text()
                    .endsWith(QStringLiteral(" 1 highlighted value would be refused.")));
}

// A new range proposes the rows anew but keeps the edits of the columns it still holds,
// each at its column's new place, and names the edited fields it leaves out.
TEST_F(wizard_preview, a_new_range_keeps_the_edits_of_the_columns_it_still_holds) {
    enter_range(QStringLiteral("B4:C"));
    click("btn_propose");  // units becomes INT, an edit of column C
    ASSERT_EQ(grid_rows(), (std::vector<std::string>{"region VARCHAR 255", "units INT 11"}));
    enter_range(QStringLiteral("C4:C"));
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"units INT 11"}));
    EXPECT_TRUE(dialogs.notices.empty());

    enter_range(QStringLiteral("B4:B"));
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"region VARCHAR 255"}));
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0],
              QStringLiteral("The range leaves out the edited field units: its edit was dropped."));
}

TEST_F(wizard_preview, the_export_takes_the_range_too) {
    enter_range(QStringLiteral("B4:C6"));
    type_into("sql_table_name", QStringLiteral("t"));
    dialogs.save_answers.push_back(path("result.sql"));
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("6"));
    QFile dump(path("result.SQL"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray bytes = dump.readAll();
    EXPECT_TRUE(bytes.endsWith("insert into `t` values('North','10' );"
                               "insert into `t` values('South','20' );"))
        << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("Total"));
}

}  // namespace
}  // namespace tabrovia
