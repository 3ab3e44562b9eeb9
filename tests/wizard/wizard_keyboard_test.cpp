// The window by keyboard, by mouse and through a screen reader: Enter and double-clicks, the
// focus and its frame, the names assistive technology reads, a long workbook path, and the
// workbooks the open dialog offers.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "test_workbook.h"
#include "wizard_fixture.h"

namespace tabrovia {
namespace {

// Drives the window with synthesized keys and mouse clicks and checks what it shows, where the
// focus ends up and which messages the scripted dialogs recorded. Each test starts at a fresh
// window with a small workbook already written to the test's own folder. Tests that need the field
// grid first walk to step 2, which turns the header cells into the field names "name" and "total"
// that later checks compare with. The window has to be active before any test runs, since Qt gives
// keyboard focus only within the active window.
class wizard_keyboard : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        QApplication::setActiveWindow(form.get());
        workbook = path("books.xlsx");
        // The text "x" and the whole number 1.0 under the two headers are what later give VARCHAR
        // 255 for "name" and INT 11 for "total".
        write_workbook(workbook.toStdString(),
                       {{"Sheet", {{std::string("Name"), std::string("Total")}, {std::string("x"), 1.0}}}});
    }

    // A failed ASSERT here leaves this helper only; the calling test carries on at whatever step
    // the window shows.
    void to_step2() {
        choose_workbook(workbook);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    // Whether the Edit Field dialog opens on the second field row after `act`.
    bool edit_field_opens(const std::function<void()>& act) {
        // Row 1 is "total". Comparing with that name also catches a dialog that opened on the
        // first row, "name".
        control<QTableWidget>("grid")->selectRow(1);
        QString opened_on;
        // Queued before the act, because a modal dialog would keep act() from returning: the timer
        // then fires in the dialog's own event loop, reads the name and closes it.
        QTimer::singleShot(0, [&] {
            if (editgrid->isVisible())
                opened_on = editgrid->findChild<QLineEdit*>(QStringLiteral("fname"))->text();
            editgrid->reject();
        });
        act();
        // When the act opened nothing, the timer fires here instead and the name stays empty. It
        // must run before the return, as it holds references to locals.
        QTest::qWait(10);
        return opened_on == QStringLiteral("total");
    }

    QString workbook;
};

TEST_F(wizard_keyboard, enter_or_a_double_click_on_a_field_row_opens_edit_field) {
    to_step2();
    auto* grid = control<QTableWidget>("grid");
    grid->setFocus();
    EXPECT_TRUE(edit_field_opens([&] { QTest::keyClick(grid, Qt::Key_Return); }));
    // The Enter of the numeric keypad has a key code of its own, apart from Return.
    EXPECT_TRUE(edit_field_opens([&] { QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier); }));
    EXPECT_TRUE(edit_field_opens([&] {
        // The test library sends the double-click alone, without the click it follows.
        const QPoint row = grid->visualRect(grid->model()->index(1, 0)).center();
        // Item views take mouse events on their viewport, and visualRect is in viewport
        // coordinates too.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
    }));
}

TEST_F(wizard_keyboard, enter_in_the_password_box_presses_connect) {
    click("rb_server");
    choose_workbook(workbook);
    // With the server as output, the two clicks lead from step 1 to 2 and then to 4.
    click("btnnext");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("4"));
    type_into("edt_mysql_port", QStringLiteral("abc"));  // Connect says so before any network
    auto* password = control<QLineEdit>("edt_mysql_password");
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    // Comparing the whole list also proves that Enter pressed Connect once, not twice.
    EXPECT_EQ(dialogs.notices, std::vector<QString>{QStringLiteral("''abc'' is not a valid integer value")});
}

TEST_F(wizard_keyboard, propose_types_keeps_the_focus_on_its_button) {
    to_step2();
    auto* propose = control<QWidget>("btn_propose");
    propose->setFocus();
    // Space presses the button through its focus, so the last check shows whether that focus
    // outlived the change of the rows.
    QTest::keyClick(propose, Qt::Key_Space);
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"name VARCHAR 255", "total INT 11"}));
    EXPECT_EQ(QApplication::focusWidget(), propose);
}

TEST_F(wizard_keyboard, the_sheet_list_and_the_grid_show_a_focus_frame) {
    to_step2();
    click("btnback");
    // The order matters: the sheet list is checked on step 1, then the "grid" pass moves on to
    // step 2, as a view on a hidden page would never show its frame.
    for (const char* name : {"sheets", "grid"}) {
        SCOPED_TRACE(name);
        auto* view = control<QAbstractItemView>(name);
        if (std::string(name) == "grid")
            click("btnnext");
        auto* frame = view->findChild<QWidget*>(QStringLiteral("focus_frame"));
        ASSERT_NE(frame, nullptr);
        view->setFocus();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->geometry(), view->rect());
        const QImage shot = view->grab().toImage();
        // Samples the left edge at half height, where the frame's line has to be painted in the
        // highlight colour.
        EXPECT_EQ(shot.pixelColor(0, view->height() / 2), view->palette().color(QPalette::Highlight));
        control<QWidget>("btnclose")->setFocus();
        EXPECT_FALSE(frame->isVisible());
    }
}

TEST_F(wizard_keyboard, every_box_is_named_by_its_label_for_screen_readers) {
    const std::pair<const char*, const char*> boxes[] = {
        {"sheets", "Choose a Sheet to Convert it:"},
        {"sql_table_name", "Mysql Table Name"},
        {"edit_prefix", "Column Names Prefix"},
        {"edt_mysql_server", "Server IP (Domain):"},
        {"edt_mysql_port", "Port:"},
        {"edt_mysql_username", "Username:"},
        {"edt_mysql_password", "Password:"},
        {"dblist", "Database:"},
    };
    // Controls on pages not shown are found as well, so no walk through the steps is needed.
    for (const auto& [box, label] : boxes) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control<QWidget>(box));
        ASSERT_NE(read, nullptr) << box;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(label)) << box;
    }
}

// A long path is shortened in its middle, both ends in sight, the whole of it in the tooltip;
// the run still reads the workbook at the whole path.
TEST_F(wizard_keyboard, a_long_workbook_path_shows_both_ends_and_is_read_whole) {
    // The folders must exist before the workbook is written into them.
    QDir(folder.path()).mkpath(QStringLiteral("Finance department shared/Reports of the year 2024/"
                                              "Quarterly sales by region and month"));
    const QString deep = path("Finance department shared/Reports of the year 2024/"
                              "Quarterly sales by region and month/orders of the year.xlsx");
    write_workbook(deep.toStdString(), {{"Sheet", {{std::string("Name")}, {std::string("x")}}}});
    choose_workbook(deep);
    auto* label = control<QLabel>("filename");
    EXPECT_NE(label->text(), deep);
    EXPECT_TRUE(label->text().contains(QChar(0x2026)));
    EXPECT_TRUE(label->text().startsWith(deep.left(5)));
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("orders of the year.xlsx")));
    // The shortened text must also fit the label's width, or it would be cut off again on screen.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), deep);
    click("btnnext");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.notices.empty());
}

TEST_F(wizard_keyboard, the_open_dialog_offers_workbooks_with_macros_and_all_files) {
    choose_workbook(workbook);
    // Qt separates the filters by ";;" and starts with the first, so plain workbooks are what the
    // dialog lists at the outset.
    EXPECT_EQ(dialogs.open_filter,
              QStringLiteral("MS Excel Files (*.xls *.xlsx);;Excel workbooks with macros (*.xlsm);;"
                             "All files (*)"));
}

}  // namespace
}  // namespace tabrovia
