// The wizard as people use it, by mouse and keyboard and through a screen reader: selections
// that can't be lost, the keys that move between and press the controls, Enter and
// double-clicks, the focus and its frame, the names assistive technology reads, the busy
// cursor, plain texts, a long workbook path, the workbooks the open dialog offers, and a
// workbook handed over at start-up.

#include <QAccessible>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "test_workbook.h"
#include "wizard_fixture.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

// The shape of the override cursor now; nothing when none is set.
std::optional<Qt::CursorShape> override_shape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

class wizard_use : public wizard_test {
protected:
    void SetUp() override {
        wizard_test::SetUp();
        QApplication::setActiveWindow(form.get());
        workbook = path("books.xlsx");
        write_workbook(workbook.toStdString(),
                       {{"First", {{std::string("a")}}},
                        {"Second",
                         {{std::string("Name"), std::string("Total")},
                          {std::string("x"), 1.0},
                          {std::string("y"), 2.0},
                          {std::string("z"), 3.0}}}});
    }

    void to_step2() {
        choose_workbook(workbook, 1);
        click("chk_names");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("2"));
    }

    QString broken_workbook() {
        const QString broken = path("broken.xlsx");
        QFile file(broken);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        return broken;
    }

    // Clicks into a list's blank space under its rows, then Ctrl-clicks its chosen row, and
    // presses Ctrl+Space on it: each of these used to leave no row chosen.
    static void try_to_unselect(QAbstractItemView* view, int chosen_row) {
        const QRect row = view->visualRect(view->model()->index(chosen_row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(10, view->viewport()->height() - 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
    }

    // Whether the Edit Field dialog opens on the second field row after `act`.
    bool edit_field_opens(const std::function<void()>& act) {
        control<QTableWidget>("grid")->selectRow(1);
        QString opened_on;
        QTimer::singleShot(0, [&] {
            if (editgrid->isVisible())
                opened_on = editgrid->findChild<QLineEdit*>(QStringLiteral("fname"))->text();
            editgrid->reject();
        });
        act();
        QTest::qWait(10);
        return opened_on == QStringLiteral("total");
    }

    static QString focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    QString workbook;
};

TEST_F(wizard_use, the_sheet_list_keeps_its_chosen_sheet) {
    choose_workbook(workbook, 1);
    auto* sheets = control<QListWidget>("sheets");
    try_to_unselect(sheets, 1);
    EXPECT_EQ(sheets->selectedItems().size(), 1);
    EXPECT_EQ(sheets->currentRow(), 1);
    click("btnnext");
    EXPECT_TRUE(dialogs.notices.empty());
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(grid_rows().size(), 2u);  // the second sheet's two columns
}

TEST_F(wizard_use, the_grid_keeps_a_field_row_chosen_for_edit_selected) {
    to_step2();
    auto* grid = control<QTableWidget>("grid");
    grid->selectRow(1);
    try_to_unselect(grid, 1);
    ASSERT_EQ(grid->selectedRanges().size(), 1);
    EXPECT_EQ(grid->selectedRanges().first().topRow(), 1);

    QString opened_on;
    QTimer::singleShot(0, [&] {
        opened_on = editgrid->findChild<QLineEdit*>(QStringLiteral("fname"))->text();
        editgrid->reject();
    });
    click("btn3");
    EXPECT_EQ(opened_on, QStringLiteral("total"));
}

TEST_F(wizard_use, tab_leaves_the_grid_and_arrows_move_its_row) {
    to_step2();
    auto* grid = control<QTableWidget>("grid");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->selectedRanges().first().topRow(), 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("btn3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("grid"));
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("btn_table_options"));  // beside the table name
    EXPECT_EQ(grid->selectedRanges().first().topRow(), 1);
}

// Enter presses the focused button, as Space does.
TEST_F(wizard_use, enter_and_space_press_the_focused_button) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // A fresh window for each key.
        editgrid.reset();
        form.reset();
        wizard_use::SetUp();
        const auto press = [&](const char* name) {
            auto* button = control<QWidget>(name);
            button->setFocus();
            QTest::keyClick(button, key);
        };
        press("btnnext");  // no workbook yet: its notice
        EXPECT_EQ(dialogs.notices, std::vector<QString>{QStringLiteral("Please choose an excel file!")});
        dialogs.open_answers.push_back(workbook);
        press("btn_brows");
        EXPECT_EQ(control<QListWidget>("sheets")->count(), 2) << key;
        press("btnnext");
        EXPECT_EQ(step(), QStringLiteral("2")) << key;
        press("btnback");
        EXPECT_EQ(step(), QStringLiteral("1")) << key;

        click("rb_server");
        click("btnnext");
        click("btnnext");
        ASSERT_EQ(step(), QStringLiteral("4"));
        type_into("edt_mysql_port", QStringLiteral("abc"));
        dialogs.notices.clear();
        press("btn1");
        EXPECT_EQ(dialogs.notices,
                  std::vector<QString>{QStringLiteral("''abc'' is not a valid integer value")}) << key;
    }
}

TEST_F(wizard_use, enter_on_close_ends_the_program) {
    QTimer::singleShot(0, [this] {
        auto* close = control<QWidget>("btnclose");
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Return);
    });
    EXPECT_EQ(run_until_exit(10), 0);
}

TEST_F(wizard_use, paths_show_as_plain_text) {
    const QString marked = path("a<i>b.xlsx");
    ASSERT_TRUE(QFile::copy(workbook, marked));
    choose_workbook(marked);
    auto* filename = control<QLabel>("filename");
    EXPECT_EQ(filename->text(), marked);
    EXPECT_EQ(filename->textFormat(), Qt::PlainText);
}

// A workbook that can't be read leaves nothing of the one before in sight: its sheets are
// gone from the list and an open Preview shows no rows.
TEST_F(wizard_use, a_failed_choice_leaves_nothing_of_the_workbook_before) {
    to_step2();
    click("btn_preview");
    auto* rows = form->findChild<QTableWidget*>(QStringLiteral("preview_table"));
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->columnCount(), 0);
    click("btnback");
    dialogs.open_answers.push_back(broken_workbook());
    click("btn_brows");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(control<QListWidget>("sheets")->count(), 0);
    EXPECT_FALSE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(rows->columnCount(), 0);
}

// Each long piece of work shows the busy cursor while it runs, and only then.
TEST_F(wizard_use, the_busy_cursor_shows_while_the_workbook_is_read) {
    std::optional<Qt::CursorShape> listing, proposing;
    QTimer::singleShot(0, [&] { listing = override_shape(); });
    choose_workbook(workbook, 1);
    EXPECT_EQ(listing, Qt::WaitCursor);
    EXPECT_EQ(override_shape(), std::nullopt);

    QTimer::singleShot(0, [&] { proposing = override_shape(); });
    click("btnnext");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_EQ(proposing, Qt::WaitCursor);
    EXPECT_EQ(override_shape(), std::nullopt);

    // A failed choice takes the cursor back before its error box shows.
    dialogs.open_answers.push_back(broken_workbook());
    click("btnback");
    click("btn_brows");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(override_shape(), std::nullopt);
}

TEST_F(wizard_use, the_busy_cursor_and_a_noted_close_during_the_export) {
    to_step2();
    dialogs.save_answers.push_back(path("out"));
    dialogs.stop_answers.push_back(false);  // Go on
    std::optional<Qt::CursorShape> exporting;
    bool close_disabled = false;
    bool closing_said = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            exporting = override_shape();
            click("btnclose");
            close_disabled = !control<QWidget>("btnclose")->isEnabled();
            closing_said = control<QLabel>("lbl_closing")->isVisible() &&
                           control<QLabel>("lbl_closing")->text() == QStringLiteral("Closing when the export ends");
        });
        click("btnnext");
    });
    EXPECT_EQ(run_until_exit(20), 0);
    EXPECT_EQ(exporting, Qt::BusyCursor);
    EXPECT_TRUE(close_disabled);
    EXPECT_TRUE(closing_said);
    EXPECT_EQ(step(), QStringLiteral("6"));
    EXPECT_EQ(override_shape(), std::nullopt);
}

// Close during an export that then fails: the error box shows, and the program ends after it.
TEST_F(wizard_use, close_during_a_failing_export_shows_the_error_before_ending) {
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full to fail writes";
    std::string rows;
    for (int r = 1; r <= 300; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>";
    }
    const QString book = path("rows.xlsx");
    testing_support::write_zip(book.toStdString(), testing_support::one_sheet(rows));
    choose_workbook(book);
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("2"));
    // A disk that takes no byte: the script fails once its rows are written out, at the end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path("failing.SQL")));
    dialogs.save_answers.push_back(path("failing"));
    dialogs.confirm_answers.push_back(true);
    dialogs.stop_answers.push_back(false);  // Go on
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { click("btnclose"); });
        click("btnnext");
    });
    EXPECT_EQ(run_until_exit(20), 0);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.unseen_errors.empty());
    EXPECT_EQ(step(), QStringLiteral("5"));
}

// `tabrovia FILE`: the workbook is chosen as if picked in the open dialog.
TEST_F(wizard_use, a_workbook_given_at_start_up_is_chosen_once_the_window_runs) {
    form->choose_workbook_when_shown(workbook);
    EXPECT_EQ(control<QLabel>("filename")->text(), QStringLiteral("File Name ..."));
    QTest::qWait(20);
    EXPECT_EQ(control<QLabel>("filename")->text(), workbook);
    EXPECT_EQ(control<QListWidget>("sheets")->count(), 2);
    EXPECT_EQ(control<QListWidget>("sheets")->currentRow(), 0);
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_EQ(step(), QStringLiteral("1"));
    EXPECT_TRUE(dialogs.errors.empty());

    // One that can't be read: the chooser's error box, and Next stays off.
    const QString broken = broken_workbook();
    form->choose_workbook_when_shown(broken);
    QTest::qWait(20);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(control<QLabel>("filename")->text(), broken);
    EXPECT_FALSE(control<QWidget>("btnnext")->isEnabled());
}

TEST_F(wizard_use, enter_or_a_double_click_on_a_field_row_opens_edit_field) {
    to_step2();
    auto* grid = control<QTableWidget>("grid");
    grid->setFocus();
    EXPECT_TRUE(edit_field_opens([&] { QTest::keyClick(grid, Qt::Key_Return); }));
    EXPECT_TRUE(edit_field_opens([&] { QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier); }));
    EXPECT_TRUE(edit_field_opens([&] {
        // The test library sends the double-click alone, without the click it follows.
        const QPoint row = grid->visualRect(grid->model()->index(1, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
    }));
}

TEST_F(wizard_use, enter_in_the_password_box_presses_connect) {
    click("rb_server");
    choose_workbook(workbook);
    click("btnnext");
    click("btnnext");
    ASSERT_EQ(step(), QStringLiteral("4"));
    type_into("edt_mysql_port", QStringLiteral("abc"));  // Connect says so before any network
    auto* password = control<QLineEdit>("edt_mysql_password");
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(dialogs.notices, std::vector<QString>{QStringLiteral("''abc'' is not a valid integer value")});
}

TEST_F(wizard_use, propose_types_keeps_the_focus_on_its_button) {
    to_step2();
    auto* propose = control<QWidget>("btn_propose");
    propose->setFocus();
    QTest::keyClick(propose, Qt::Key_Space);
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"name VARCHAR 255", "total INT 11"}));
    EXPECT_EQ(QApplication::focusWidget(), propose);
}

TEST_F(wizard_use, the_sheet_list_and_the_grid_show_a_focus_frame) {
    to_step2();
    click("btnback");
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
        EXPECT_EQ(shot.pixelColor(0, view->height() / 2), view->palette().color(QPalette::Highlight));
        control<QWidget>("btnclose")->setFocus();
        EXPECT_FALSE(frame->isVisible());
    }
}

TEST_F(wizard_use, every_box_is_named_by_its_label_for_screen_readers) {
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
    for (const auto& [box, label] : boxes) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control<QWidget>(box));
        ASSERT_NE(read, nullptr) << box;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(label)) << box;
    }
}

// As a screen reader sees the window: a frame, its pages named by their steps, the grid and
// the gauge named; the next step takes the focus to its page's first control.
TEST_F(wizard_use, screen_readers_find_the_window_its_pages_and_the_focus_on_each_step) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    for (const char* page : {"wiz1", "wiz2", "wiz4", "wiz5", "wiz6"})
        EXPECT_TRUE(control<QWidget>(page)->accessibleName().startsWith(QStringLiteral("Step "))) << page;
    EXPECT_EQ(control<QWidget>("grid")->accessibleName(), QStringLiteral("Fields"));
    EXPECT_EQ(control<QWidget>("gauge")->accessibleName(), QStringLiteral("Progress"));

    to_step2();
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("sql_table_name"));
    // The note that advises ticking the names option has nothing to say once it is ticked.
    EXPECT_TRUE(control<QWidget>("lbl2")->isHidden());
    // Table Options stands beside the table name and comes next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("btn_table_options"));
    click("btnback");
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("btn_brows"));
}

// A double-click on Next is one step: the second click does not act on the page the first
// one opened.
TEST_F(wizard_use, a_double_click_on_next_goes_one_step) {
    // What a double-click brings: press, release, double-click (the second press), release.
    const auto double_click = [](QWidget* button) {
        const QPointF at = QRectF(button->rect()).center();
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QMouseEvent second(QEvent::MouseButtonDblClick, at, button->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &second);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    };
    choose_workbook(workbook, 1);
    double_click(control<QWidget>("btnnext"));
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.save_offer.isEmpty());
    double_click(control<QWidget>("btnback"));
    EXPECT_EQ(step(), QStringLiteral("1"));
}

// A long path is shortened in its middle, both ends in sight, the whole of it in the tooltip;
// the run still reads the workbook at the whole path.
TEST_F(wizard_use, a_long_workbook_path_shows_both_ends_and_is_read_whole) {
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
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), deep);
    click("btnnext");
    EXPECT_EQ(step(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.notices.empty());
}

TEST_F(wizard_use, the_open_dialog_offers_workbooks_with_macros_and_all_files) {
    choose_workbook(workbook);
    EXPECT_EQ(dialogs.open_filter,
              QStringLiteral("MS Excel Files (*.xls *.xlsx);;Excel workbooks with macros (*.xlsm);;"
                             "All files (*)"));
}

}  // namespace
}  // namespace tabrovia
