// The sheet list marks a hidden sheet; step 2 tells what the field proposal renamed or kept (headers, merged areas, hidden rows),
// and Table Options chooses the name letters, the locale, merged areas filled and hidden rows
// left out.

#include <xlsxwriter.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "wizard_fixture.h"

namespace tabrovia {
namespace {

class wizard_cells_names : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        workbook = path("sizes.xlsx");
        // "Größe (cm)" over "Mô tả"; "North" merged over A2:A3, row 3 hidden.
        lxw_workbook* book = workbook_new(workbook.toStdString().c_str());
        lxw_worksheet* s = workbook_add_worksheet(book, "Sizes");
        worksheet_write_string(s, 0, 0, "Größe (cm)", nullptr);
        worksheet_write_string(s, 0, 1, "Mô tả", nullptr);
        worksheet_merge_range(s, 1, 0, 2, 0, "North", nullptr);
        worksheet_write_number(s, 1, 1, 1, nullptr);
        worksheet_write_number(s, 2, 1, 2, nullptr);
        lxw_row_col_options hidden = {};
        hidden.hidden = 1;
        worksheet_set_row_opt(s, 2, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
        worksheet_hide(workbook_add_worksheet(book, "Old"));
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        choose_workbook(workbook);
        const auto* sheets = control<QListWidget>("sheets");
        ASSERT_EQ(sheets->count(), 2);
        EXPECT_EQ(sheets->item(0)->text(), QStringLiteral("Sizes"));
        EXPECT_EQ(sheets->item(1)->text(), QStringLiteral("Old (hidden)"));
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    QString workbook;
};

TEST_F(wizard_cells_names, the_notes_and_the_choices_reach_the_fields_and_the_settings) {
    const auto* notes = control<QLabel>("lbl_field_notes");
    ASSERT_TRUE(notes->isVisible());
    EXPECT_TRUE(notes->toolTip().startsWith(QStringLiteral("2 headers renamed: \"Größe (cm)\" -> gre_cm")))
        << notes->toolTip().toStdString();
    EXPECT_TRUE(notes->toolTip().endsWith(
        QStringLiteral("1 merged area: only the top-left cell holds the value (Table Options "
                       "fills them); 1 hidden row kept")))
        << notes->toolTip().toStdString();
    EXPECT_EQ(notes->accessibleDescription(), notes->toolTip());
    EXPECT_TRUE(notes->parentWidget()->rect().contains(notes->geometry()));

    in_dialog("btn_table_options", [](QDialog& dialog) {
        auto* letters = named<QComboBox>(&dialog, QStringLiteral("Name letters"));
        EXPECT_EQ(letters->currentIndex(), 0);
        letters->setCurrentIndex(static_cast<int>(name_letters::latin));
        auto* locale = named<QComboBox>(&dialog, QStringLiteral("Locale"));
        EXPECT_EQ(locale->currentText(), QStringLiteral("Environment's default"));
        // A locale that is not installed can't be chosen.
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        locale->setCurrentText(QStringLiteral("xx_NOWHERE.UTF-8"));
        EXPECT_FALSE(ok->isEnabled());
        locale->setCurrentText(QStringLiteral("C"));
        EXPECT_TRUE(ok->isEnabled());
        named<QCheckBox>(&dialog, QStringLiteral("Fill merged cells"))->setChecked(true);
        named<QCheckBox>(&dialog, QStringLiteral("Leave out hidden rows and columns"))->setChecked(true);
        press_ok(dialog);
    });
    const export_settings chosen = form->settings();
    EXPECT_EQ(chosen.names, name_letters::latin);
    EXPECT_EQ(chosen.locale, "C");
    EXPECT_TRUE(chosen.fill_merged);
    EXPECT_TRUE(chosen.skip_hidden);
    // The field rows were proposed anew under the new letters; nothing left to say of the cells.
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"grosse_cm VARCHAR 255", "mo_ta VARCHAR 255"}));
    EXPECT_EQ(notes->toolTip().indexOf(QStringLiteral("merged")), -1) << notes->toolTip().toStdString();
    EXPECT_EQ(notes->toolTip().indexOf(QStringLiteral("hidden")), -1) << notes->toolTip().toStdString();
}

// Leaving a hidden column out moves the columns right of it one place to the left: an edit
// stays with its own sheet column, not with the place it had.
TEST_F(wizard_test, an_edit_keeps_its_column_when_a_hidden_column_is_left_out) {
    const QString workbook = path("hidden_column.xlsx");
    lxw_workbook* book = workbook_new(workbook.toStdString().c_str());
    lxw_worksheet* s = workbook_add_worksheet(book, "Stock");
    worksheet_write_string(s, 0, 0, "item", nullptr);
    worksheet_write_string(s, 0, 1, "note", nullptr);
    worksheet_write_string(s, 0, 2, "qty", nullptr);
    worksheet_write_string(s, 1, 0, "bolt", nullptr);
    worksheet_write_string(s, 1, 1, "x", nullptr);
    worksheet_write_number(s, 1, 2, 7, nullptr);
    lxw_row_col_options hidden = {};
    hidden.hidden = 1;
    worksheet_set_column_opt(s, 1, 1, LXW_DEF_COL_WIDTH, nullptr, &hidden);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    choose_workbook(workbook);
    click("chk_names");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    click("btn_propose");  // qty becomes INT: an edit of column C
    ASSERT_EQ(grid_rows().size(), 3u);
    ASSERT_EQ(grid_rows()[2], "qty INT 11");

    in_dialog("btn_table_options", [](QDialog& dialog) {
        named<QCheckBox>(&dialog, QStringLiteral("Leave out hidden rows and columns"))->setChecked(true);
        press_ok(dialog);
    });
    const std::vector<std::string> rows = grid_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("item VARCHAR")) << rows[0];
    EXPECT_EQ(rows[1], "qty INT 11");
    EXPECT_TRUE(dialogs.notices.empty());
}

}  // namespace
}  // namespace tabrovia
