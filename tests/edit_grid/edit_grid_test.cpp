/*
 * Drives the field editing dialog with simulated keys and clicks, and checks its layout, its type
 * rule, its notices and what it stores in the grid. The fixture gives each test a new dialog, a
 * grid of three rows and a recorder in place of the message boxes. Most tests go through edit(),
 * which opens the dialog on a row counted from 1 and runs the test's steps from a timer inside the
 * modal loop. Notices collect in a list for the test to compare, while other dialog requests fail
 * the test.
 */
#include "edit_grid/edit_grid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "funcs/field_grid.h"
#include "wizard/user_dialogs.h"

namespace tabrovia {
namespace {

// Answers the dialog's notices at once and keeps their texts.
class recording_dialogs : public user_dialogs {
public:
    // Grows over several openings of the dialog until a test clears it.
    QStringList notices;

    // Returns without waiting, so the click that caused the notice also returns and the test can
    // look at the dialog straight after it.
    void notice(QWidget*, const QString& text) override { notices << text; }
    // ADD_FAILURE records the failure without leaving the function, so the modal loop can still
    // unwind. The false and empty results here and below answer as a user who declines.
    bool confirm(QWidget*, const QString& text) override {
        ADD_FAILURE() << "unexpected confirmation: " << text.toStdString();
        return false;
    }
    void error_box(QWidget*, const QString& text) override {
        ADD_FAILURE() << "unexpected error box: " << text.toStdString();
    }
    bool check_notice(QWidget*, const QString&, const QStringList&) override {
        ADD_FAILURE() << "unexpected value check notice";
        return false;
    }
    QString open_file(QWidget*, const QString&, const QString&) override {
        ADD_FAILURE() << "unexpected open dialog";
        return {};
    }
    QString save_file(QWidget*, const QString&, const QString&) override {
        ADD_FAILURE() << "unexpected save dialog";
        return {};
    }
    bool stop_export(QWidget*) override {
        ADD_FAILURE() << "unexpected stop question";
        return false;
    }
    void show_beside(QDialog&) override { ADD_FAILURE() << "unexpected dialog beside"; }
};

class EditGrid : public testing::Test {
protected:
    // Declared before the dialog that is built with it, so it is constructed first and destroyed
    // last.
    recording_dialogs dialogs;
    Teditgrid dialog{dialogs};
    // Tests open these as rows 1 to 3, so row 2 is grid.rows[1].
    FieldGrid grid{{{"name", "VARCHAR", "255"}, {"id", "INT", "11"}, {"price", "DECIMAL", ""}}};

    // The controls are found by object name. A missing one gives a null pointer, which
    // ControlsPlacesAndOrder checks for.
    QLabel* lindex = dialog.findChild<QLabel*>("lindex");
    QLineEdit* fname = dialog.findChild<QLineEdit*>("fname");
    QComboBox* ftype = dialog.findChild<QComboBox*>("ftype");
    QLineEdit* flength = dialog.findChild<QLineEdit*>("flength");
    QPushButton* btn1 = dialog.findChild<QPushButton*>("btn1");
    QPushButton* btn2 = dialog.findChild<QPushButton*>("btn2");

    // Opens the dialog on `row` and runs `while_open` inside its modal loop; a dialog still
    // open afterwards is cancelled so that the test cannot hang. True when it closed by itself.
    bool edit(int row, const std::function<void()>& while_open) {
        bool closed_by_itself = false;
        // Queued before the dialog opens and run once its modal loop handles events. The captures
        // by reference hold because open_row returns only after the dialog has closed.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            // Keyboard focus needs an active window; without it the focus check in retype would
            // fail.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            while_open();
            // Noted before the rescue click below, which would otherwise make each dialog seem to
            // have closed by itself.
            closed_by_itself = !dialog.isVisible();
            if (!closed_by_itself) QTest::mouseClick(btn1, Qt::LeftButton);
        });
        dialog.open_row(grid, row);
        return closed_by_itself;
    }

    // Types into a box as the user does: focused first, so that any completion the box would
    // offer is active.
    static void retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        // With an empty `text` no keys follow, so retype(box, "") leaves the box empty.
        box->clear();
        QTest::keyClicks(box, text);
    }

    // Keys go to the line edit inside the combo box, which is the part that takes typed text.
    void type_ftype(const QString& text) { retype(ftype->lineEdit(), text); }

    void pick(const QString& type) {
        // findText gives -1 when the list has no such type.
        const int index = ftype->findText(type);
        ASSERT_GE(index, 0) << type.toStdString();
        // Highlight the item in the drop-down list and choose it with Enter. (A mouse click
        // right after the list opens is swallowed by the combo box as the opening click.)
        ftype->showPopup();
        QAbstractItemView* list = ftype->view();
        list->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_FALSE(list->isVisible());
    }

    // Returns a copy, so later changes to the grid don't reach it.
    std::vector<field_row> rows_before() const { return grid.rows; }
};

bool same_rows(const std::vector<field_row>& a, const std::vector<field_row>& b) {
    // Checked first, so the loop can index both lists by the same range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].length != b[i].length)
            return false;
    return true;
}

TEST_F(EditGrid, ControlsPlacesAndOrder) {
    EXPECT_EQ(dialog.objectName(), "editgrid");
    EXPECT_EQ(dialog.windowTitle(), "Edit Field");
    EXPECT_EQ(dialog.size(), QSize(463, 125));
    // Equal minimum and maximum sizes mean the user can't resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
    EXPECT_EQ(dialog.font().family(), "Tahoma");
    EXPECT_EQ(dialog.font().pixelSize(), 11);

    // Stops the test here if a control is missing, before the pointers are used.
    ASSERT_TRUE(lindex && fname && ftype && flength && btn1 && btn2);
    EXPECT_TRUE(lindex->isHidden());
    EXPECT_EQ(lindex->geometry(), QRect(14, 6, 41, 13));
    const std::tuple<const char*, const char*, QPoint> labels[] = {
        {"lbl1", "Field Text", {24, 23}},
        {"lbl2", "Field Type", {175, 23}},
        {"lbl3", "Field Length", {319, 23}},
    };
    for (const auto& [name, caption, place] : labels) {
        const QLabel* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), caption);
        EXPECT_EQ(label->pos(), place);
    }
    EXPECT_EQ(fname->geometry(), QRect(22, 38, 121, 21));
    EXPECT_EQ(ftype->geometry(), QRect(174, 38, 113, 21));
    EXPECT_EQ(flength->geometry(), QRect(318, 38, 121, 21));
    EXPECT_EQ(btn1->geometry(), QRect(230, 82, 97, 25));
    EXPECT_EQ(btn2->geometry(), QRect(126, 82, 98, 25));
    EXPECT_EQ(btn1->text(), "Cancel");
    EXPECT_EQ(btn2->text(), "OK");
    // With no default button, QDialog has none to press on Enter by itself;
    // EnterInABoxIsOkAndOnAButtonPressesIt checks what the key does instead.
    EXPECT_FALSE(btn1->autoDefault() || btn1->isDefault() || btn2->autoDefault() ||
                 btn2->isDefault());

    EXPECT_TRUE(ftype->isEditable());
    const QStringList types = {"VARCHAR",   "TINYINT",  "TEXT",       "DATE",     "SMALLINT",
                               "MEDIUMINT", "INT",      "BIGINT",     "FLOAT",    "DOUBLE",
                               "DECIMAL",   "DATETIME", "TIMESTAMP",  "TIME",     "YEAR",
                               "CHAR",      "TINYTEXT", "MEDIUMTEXT", "LONGTEXT"};
    QStringList listed;
    for (int i = 0; i < ftype->count(); ++i) listed << ftype->itemText(i);
    // Compares texts, count and order at once.
    EXPECT_EQ(listed, types);

    // Tab visits the boxes, then the buttons as they stand: OK before Cancel.
    const QList<QWidget*> order = {fname, ftype, flength, btn2, btn1};
    QList<QWidget*> visited;
    // The focus chain is a ring that also holds other widgets, such as the combo box's inner line
    // edit, so only the five of interest are kept. Starting at fname fixes which comes first.
    for (QWidget* w = fname; visited.size() < order.size(); w = w->nextInFocusChain())
        if (order.contains(w)) visited << w;
    EXPECT_EQ(visited, order);
}

TEST_F(EditGrid, OpeningFillsTheBoxesWithoutApplyingTheTypeRule) {
    // 100 differs from the 255 that picking VARCHAR sets, so a type rule applied on opening would
    // show in the length box.
    grid.rows[1] = {"id", "VARCHAR", "100"};
    const bool closed = edit(2, [&] {
        EXPECT_EQ(lindex->text(), "2");
        EXPECT_EQ(fname->text(), "id");
        EXPECT_EQ(ftype->currentText(), "VARCHAR");
        EXPECT_EQ(flength->text(), "100");
        EXPECT_TRUE(flength->isEnabled());
    });
    // Nothing in the steps closes the dialog, so edit() had to cancel it.
    EXPECT_FALSE(closed);

    // The grid has three rows, so row 4 is past the end and must be refused before the dialog
    // shows.
    EXPECT_THROW(dialog.open_row(grid, 4), std::runtime_error);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EditGrid, TypeRuleFollowsEveryKeystrokeAndPick) {
    edit(1, [&] {
        // Starts from an empty type, which takes no length.
        type_ftype("");
        EXPECT_FALSE(flength->isEnabled());
        // Typing "INTEGER" sets the default length at "INT" and drops it again at "INTE".
        const std::pair<char, const char*> steps[] = {
            {'I', nullptr}, {'N', nullptr}, {'T', "11"}, {'E', nullptr},
            {'G', nullptr}, {'E', nullptr}, {'R', nullptr},
        };
        // A null length stands for a box that is both disabled and empty after that key.
        for (const auto& [key, length] : steps) {
            QTest::keyClick(ftype->lineEdit(), key);
            SCOPED_TRACE(ftype->currentText().toStdString());
            EXPECT_EQ(flength->isEnabled(), length != nullptr);
            EXPECT_EQ(flength->text(), length ? length : "");
        }
        // Type names match by case: "varchar" gets no length, and the box must not complete it to
        // "VARCHAR" either.
        type_ftype("varchar");
        EXPECT_FALSE(flength->isEnabled());

        const std::pair<const char*, const char*> picks[] = {
            {"CHAR", "50"}, {"TEXT", nullptr}, {"YEAR", "4"}, {"DECIMAL", nullptr},
            {"BIGINT", "20"}, {"VARCHAR", "255"},
        };
        // Types with and without a default length take turns at first, so the box has to switch on
        // and off: CHAR sets 50, TEXT clears it, YEAR sets 4, DECIMAL clears it but leaves it
        // enabled.
        for (const auto& [type, length] : picks) {
            pick(type);
            SCOPED_TRACE(type);
            EXPECT_EQ(ftype->currentText(), type);
            // A DECIMAL takes a precision and scale, empty for DECIMAL(10,0).
            EXPECT_EQ(flength->isEnabled(), length != nullptr || std::string(type) == "DECIMAL");
            EXPECT_EQ(flength->text(), length ? length : "");
        }
        // Picking the type already shown applies its default length again.
        flength->setText("80");
        pick("VARCHAR");
        EXPECT_EQ(flength->text(), "255");
    });
}

enum class focus_on { fname, ftype, btn2 };

// One press of OK: what is typed before it and what the dialog must show after it. `row` counts
// from 1, and `length_after` is the length box's text once OK has tidied it.
struct ok_case {
    int row;
    const char* name;
    const char* type;    // typed into the type box
    const char* length;  // typed into the length box after the type
    const char* notice;  // nullptr: stored and closed
    focus_on focus;
    const char* length_after;
};

TEST_F(EditGrid, OkChecksShowTheirNoticeAndMoveTheFocus) {
    // OK rewrites the length even when it then refuses the row: " 1.5 " is trimmed to "1.5", and
    // "00" becomes "0" but is still refused. In the last case " 007" becomes "7", a valid length,
    // and the refusal comes from row 1 already being called "name".
    const ok_case cases[] = {
        {2, "", "INT", "11", "Please input the Field Name!", focus_on::fname, "11"},
        {2, "2nd", "INT", "11", "Please input a valid Field Name!", focus_on::fname, "11"},
        {2, " id", "INT", "11", "Please input a valid Field Name!", focus_on::fname, "11"},
        {2, "id", "VARCHAR", "", "Please input field Length!", focus_on::ftype, ""},
        {2, "id", "CHAR", "  ", "Please input field Length!", focus_on::ftype, ""},
        {2, "id", "VARCHAR", " 1.5 ", "Please input a valid field Length!", focus_on::ftype, "1.5"},
        {2, "id", "VARCHAR", "-5", "Please input a valid field Length!", focus_on::ftype, "-5"},
        {2, "id", "VARCHAR", "00", "Please input a valid field Length!", focus_on::ftype, "0"},
        {2, "id", "DECIMAL", "12,", "Please input a valid field Length!", focus_on::ftype, "12,"},
        {2, "name", "VARCHAR", " 007", "Field name already exists!", focus_on::btn2, "7"},
    };
    for (const ok_case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "' '" + c.type + "' '" + c.length + "'");
        // All the cases share one fixture, so the notices of the case before must go.
        dialogs.notices.clear();
        const auto before = rows_before();
        const bool closed = edit(c.row, [&] {
            retype(fname, c.name);
            type_ftype(c.type);
            // The length is typed after the type, because completing a type such as VARCHAR puts
            // its default length in the box and would replace an earlier entry.
            retype(flength, c.length);
            QTest::mouseClick(btn2, Qt::LeftButton);
            EXPECT_EQ(flength->text(), c.length_after);
            // The casts give the branches one common type, which the conditional operator needs.
            QWidget* expected = c.focus == focus_on::fname   ? static_cast<QWidget*>(fname)
                                : c.focus == focus_on::ftype ? static_cast<QWidget*>(ftype)
                                                             : static_cast<QWidget*>(btn2);
            QWidget* focused = dialog.focusWidget();
            // The combo box's focus may sit in its inner line edit, so a child of the expected
            // widget counts too.
            EXPECT_TRUE(focused == expected || expected->isAncestorOf(focused))
                << (focused ? focused->objectName().toStdString() : "none");
        });
        EXPECT_FALSE(closed);
        // Exactly one notice: a second one from a later check would make the lists differ.
        EXPECT_EQ(dialogs.notices, QStringList{c.notice});
        EXPECT_TRUE(same_rows(grid.rows, before));
    }
}

TEST_F(EditGrid, OkStoresTheRowAndCloses) {
    const bool closed = edit(2, [&] {
        retype(fname, "Total Price");
        type_ftype("VARCHAR");
        // Expected to be stored as "16": the spaces go and x10 is read as hexadecimal, 1 × 16 + 0.
        // The name typed above is likewise stored in lower case with an underscore for its space.
        retype(flength, " x10 ");
        QTest::mouseClick(btn2, Qt::LeftButton);
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(grid.rows[1].name, "total_price");
    EXPECT_EQ(grid.rows[1].type, "VARCHAR");
    EXPECT_EQ(grid.rows[1].length, "16");
    // The row beside the edited one must stay as it was.
    EXPECT_EQ(grid.rows[0].name, "name");
}

TEST_F(EditGrid, CancelCloseBoxAndEscapeStoreNothing) {
    const auto before = rows_before();
    // Gives each box a value unlike row 1's name, VARCHAR, 255, so a store by mistake would show
    // in the comparison at the end.
    const auto change_everything = [&] {
        retype(fname, "other");
        type_ftype("INT");
        retype(flength, "12");
    };
    // True here means that Cancel closed the dialog, not the rescue click in edit(). The two
    // openings below check the same for the close box and Escape.
    EXPECT_TRUE(edit(1, [&] {
        change_everything();
        QTest::mouseClick(btn1, Qt::LeftButton);
    }));
    EXPECT_TRUE(edit(1, [&] {
        change_everything();
        dialog.close();
    }));
    EXPECT_TRUE(edit(1, [&] {
        change_everything();
        QTest::keyClick(flength, Qt::Key_Escape);
    }));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_TRUE(same_rows(grid.rows, before));
    // The boxes keep their texts until the next opening.
    EXPECT_EQ(fname->text(), "other");
}

// Enter in any box is OK (Enter in the type box adds no item to the list); on a button it
// presses that button, as Space does.
TEST_F(EditGrid, EnterInABoxIsOkAndOnAButtonPressesIt) {
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        EXPECT_TRUE(edit(1, [&] {
            retype(fname, "renamed");
            // With Cancel focused the key must cancel: the dialog closes, yet row 1 keeps "name"
            // although "renamed" was typed.
            btn1->setFocus();
            QTest::keyClick(btn1, key);
        })) << key;
        EXPECT_EQ(grid.rows[0].name, "name");

        // The casts let the braced list settle on one element type.
        for (QWidget* box : {static_cast<QWidget*>(fname), static_cast<QWidget*>(ftype->lineEdit()),
                             static_cast<QWidget*>(flength)}) {
            EXPECT_TRUE(edit(1, [&] {
                // Only the name changes; row 1's own VARCHAR and 255 pass the checks, so OK can
                // store and close.
                retype(fname, "renamed");
                box->setFocus();
                QTest::keyClick(box, key);
            })) << key << " in " << box->objectName().toStdString();
            EXPECT_EQ(grid.rows[0].name, "renamed");
            // Put back so that the next box has to store "renamed" itself instead of passing on
            // the result of the one before.
            grid.rows[0].name = "name";
        }
    }
    // The same 19 types that ControlsPlacesAndOrder lists, so no Enter added an entry.
    EXPECT_EQ(ftype->count(), 19);
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

// Each box is named by its label, for screen readers.
TEST_F(EditGrid, EachBoxIsNamedByItsLabel) {
    for (QWidget* box : {static_cast<QWidget*>(fname), static_cast<QWidget*>(ftype),
                         static_cast<QWidget*>(flength)})
        EXPECT_FALSE(box->accessibleName().isEmpty()) << box->objectName().toStdString();
    // A label's buddy is the widget that gets the focus when the label's shortcut key is pressed.
    EXPECT_EQ(dialog.findChild<QLabel*>("lbl3")->buddy(), flength);
}

// The Length box opens as the row's own type takes one, whatever the last edit left: a DATE
// row's length can't be typed (and would not be written), a VARCHAR row's can.
TEST_F(EditGrid, LengthBoxOpensAsTheRowsTypeTakesOne) {
    // Becomes row 4, after the three rows of the fixture.
    grid.rows.push_back({"born", "DATE", ""});
    // Storing TEXT closes the dialog with the length box disabled, which the next opening must not
    // inherit.
    EXPECT_TRUE(edit(3, [&] {
        pick("TEXT");
        QTest::mouseClick(btn2, Qt::LeftButton);
    }));
    edit(1, [&] {
        EXPECT_EQ(flength->text(), "255");
        EXPECT_TRUE(flength->isEnabled());
    });
    // Follows a row whose box was enabled, so a state left over from it would be caught.
    edit(4, [&] { EXPECT_FALSE(flength->isEnabled()); });
    // Row 3 now holds the TEXT stored by the first edit, no longer DECIMAL.
    edit(3, [&] { EXPECT_FALSE(flength->isEnabled()); });
    // Set directly in the grid, so only the opening itself can enable the box, even though the
    // previous row left it disabled.
    grid.rows[2].type = "DECIMAL";
    edit(3, [&] { EXPECT_TRUE(flength->isEnabled()); });
}

}  // namespace
}  // namespace tabrovia
