/*
 * Checks the wizard's main window as it stands when first opened: frame, geometry, fonts, texts,
 * control settings and keyboard order. Each test gets its form from the shared fixture and finds
 * widgets by object name, so renaming a widget breaks the tests that look it up. Most checks run
 * through tables of names and expected values, with the name printed on a failure. Sizes that
 * depend on the installed font are allowed some slack, and boldness is measured by drawing the
 * text, because a font's own flag doesn't show what reaches the screen.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include "wizard_fixture.h"

namespace tabrovia {
namespace {

using main_window = wizard_test;

// How much ink a text leaves in a font: the darkness of every pixel, summed.
double ink(const QFont& font, const QString& text) {
    // One byte for each pixel, 0 black to 255 white. The canvas is 640 by 40, so a text must fit
    // in about 636 pixels to be counted whole.
    QImage image(640, 40, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The y of 28 is the baseline, which leaves room above for tall letters and 12 pixels below
    // for descenders.
    painter.drawText(4, 28, text);
    // The painter must be done with the image before its pixels are read.
    painter.end();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        // A white pixel adds 0, a black one 1, and an antialiased edge of value 127 adds 128 /
        // 255, about 0.5, so soft edges count by their strength.
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            sum += (255 - line[x]) / 255.0;
    }
    return sum;
}

TEST_F(main_window, is_a_fixed_centred_window_with_minimise_and_close_only) {
    EXPECT_EQ(form->objectName(), QStringLiteral("Form4"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tabrovia"));
    EXPECT_EQ(form->size(), QSize(721, 412));
    // Equal minimum and maximum sizes are what stops the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // The available area leaves out panels and docks. Centres are whole pixels and the frame
    // depends on the window manager, hence a tolerance of 2 pixels, across and down added
    // together.
    const QPoint screen_centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((form->frameGeometry().center() - screen_centre).manhattanLength(), 2);
    EXPECT_FALSE(form->windowIcon().isNull());
}

TEST_F(main_window, places_every_control) {
    const struct {
        const char* name;
        QRect place;
    } cases[] = {
        {"pnl1", {10, 14, 206, 351}},           {"imgback", {4, 4, 197, 343}},
        {"wiz1", {222, 13, 487, 353}},          {"wiz2", {222, 13, 487, 353}},
        {"wiz4", {222, 13, 487, 353}},          {"wiz5", {222, 13, 487, 353}},
        {"wiz6", {222, 13, 487, 353}},          {"btnback", {266, 372, 145, 29}},
        {"btnnext", {417, 372, 145, 29}},       {"btnclose", {568, 372, 145, 29}},
        {"lstep", {3, 395, 6, 13}},             {"filename", {18, 45, 439, 19}},
        {"btn_brows", {312, 63, 145, 26}},      {"Label1", {24, 103, 184, 14}},
        {"sheets", {25, 122, 432, 90}},         {"lbl1", {25, 226, 244, 14}},
        {"rb_file", {37, 252, 297, 17}},        {"rb_server", {37, 275, 297, 17}},
        {"chk_names", {25, 308, 430, 17}},      {"lbl_tn", {25, 21, 86, 13}},
        {"sql_table_name", {120, 18, 121, 21}}, {"grid", {25, 46, 435, 182}},
        {"btn3", {25, 228, 99, 25}},            {"btn_propose", {130, 228, 99, 25}},
        {"lbl6", {25, 271, 101, 13}},
        {"lbl2", {25, 302, 440, 33}},           {"lbl3", {25, 30, 388, 28}},
        {"lbl9", {46, 87, 95, 13}},             {"edt_mysql_server", {147, 84, 148, 21}},
        {"lbl10", {311, 87, 24, 13}},           {"edt_mysql_port", {346, 84, 49, 21}},
        {"lbl11", {46, 130, 52, 13}},           {"edt_mysql_username", {108, 127, 121, 21}},
        {"lbl12", {46, 174, 50, 13}},           {"edt_mysql_password", {108, 171, 121, 21}},
        {"btn1", {108, 206, 121, 25}},          {"lbl13", {46, 252, 50, 13}},
        {"dblist", {108, 249, 138, 21}},        {"lst_tables", {288, 129, 153, 136}},
        {"img1", {17, 60, 32, 32}},             {"lbl5", {60, 64, 265, 34}},
        {"gauge", {25, 145, 432, 36}},          {"img3", {55, 67, 72, 72}},
        {"lbl4", {141, 96, 266, 21}},
    };
    for (const auto& c : cases) {
        const auto* widget = control<QWidget>(c.name);
        if (widget == nullptr)
            continue;
        // Labels that are not of fixed size may grow to fit their caption in the face at hand.
        const auto* label = qobject_cast<const QLabel*>(widget);
        // Picks out the labels that size themselves: no picture, no word wrap, and neither of the
        // two named here. Anything that isn't a label casts to null and takes the exact branch.
        if (label != nullptr && label->pixmap().isNull() && !label->wordWrap() &&
            label != control<QLabel>("filename") && label != control<QLabel>("lstep")) {
            EXPECT_EQ(widget->pos(), c.place.topLeft()) << c.name;
            EXPECT_GE(widget->width(), c.place.width()) << c.name;
            // The slack goes one way: lbl10, placed 24 wide, passes from 24 to 32 pixels but not
            // at 23, and its top left corner may not move at all.
            EXPECT_LE(widget->width(), c.place.width() + 8) << c.name;
        } else {
            EXPECT_EQ(widget->geometry(), c.place) << c.name;
        }
    }
    // The prefix box and its note stand where placed, or further right by as much as the
    // label before the box grew: the label never touches its box.
    const QWidget* prefix = control<QWidget>("edit_prefix");
    const QWidget* prefix_label = control<QWidget>("lbl6");
    // 131 is the box's x when the label keeps its placed width: lbl6 starts at 25 and is 101 wide,
    // so it ends at 126, 5 pixels short of the box.
    const int moved = prefix->x() - 131;
    EXPECT_GE(moved, 0);
    // Should the label grow to 105 pixels, it ends at 130, and the box must stand at 135 or
    // further right.
    EXPECT_GE(prefix->x() - (prefix_label->x() + prefix_label->width()), 5);
    EXPECT_EQ(prefix->geometry(), QRect(131 + moved, 268, 58, 21));
    // The note has to move by the same distance as the box: with the box at 135, `moved` is 4 and
    // the note belongs at 199.
    EXPECT_EQ(control<QWidget>("lbl7")->pos(), QPoint(195 + moved, 271));
}

// The bold captions look bold: a bold face that only spaces regular strokes wider leaves about
// as much ink as the regular one; a real bold leaves far more. (Their places and sizes are
// checked above.)
TEST_F(main_window, bold_captions_look_bold) {
    for (const char* name : {"btn_brows", "Label1", "lbl1", "chk_names"}) {
        const QWidget* caption = control<QWidget>(name);
        // Read as a Qt property, so that labels and buttons can share the loop without a cast.
        const QString text = caption->property("text").toString();
        // A copy of the caption's own font with only the weight changed, so family and size can't
        // account for a difference in ink.
        QFont regular = caption->font();
        regular.setBold(false);
        EXPECT_TRUE(caption->font().bold()) << name;
        // pixelSize() gives -1 for a font set in points, so this also requires the size to be set
        // in pixels.
        EXPECT_EQ(caption->font().pixelSize(), 12) << name;
        // A regular text with 200 of ink needs a bold one above 260. The ratio makes the check
        // independent of how long the caption is.
        EXPECT_GT(ink(caption->font(), text), 1.3 * ink(regular, text)) << name;
    }
}

TEST_F(main_window, starts_on_step_one_with_the_initial_values) {
    EXPECT_EQ(shown_page(), QStringLiteral("wiz1"));
    EXPECT_EQ(step(), QStringLiteral("1"));
    EXPECT_FALSE(control<QLabel>("lstep")->isVisible());
    // isVisibleTo asks whether the list would show if the form did, so the answer doesn't hang on
    // the form being on screen.
    EXPECT_FALSE(control<QWidget>("lst_tables")->isVisibleTo(form.get()));
    EXPECT_FALSE(control<QWidget>("btnback")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnnext")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnclose")->isEnabled());

    // Compared character for character, spelling and double spaces included: a caption reworded in
    // the window must be changed here too.
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"filename", "File Name ..."},
        {"sql_table_name", "New_table"},
        {"edit_prefix", ""},
        {"edt_mysql_server", "localhost"},
        {"edt_mysql_port", "3306"},
        {"edt_mysql_username", "root"},
        {"edt_mysql_password", ""},
        {"btnback", "<<  Back"},
        {"btnnext", "Next Step >>"},
        {"btn1", "Connect  >>"},
        {"lbl1", "How whoud you like to get the result ?"},
        {"rb_server", "Tansfer the result to MySQL server"},
        {"lbl5", "Processing Data...\nPlease wait until the comversion completed!"},
        {"lbl3", "Input your MySQL server Info and then press the button \"connect\" to\n"
                 "get database list to choose of them."},
    };
    // Labels, edits and buttons each keep their text behind a different class, so the casts are
    // tried in turn. For any other kind `shown` stays empty and would match only an empty expected
    // text.
    for (const auto& t : texts) {
        QWidget* widget = control<QWidget>(t.name);
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown = button->text();
        EXPECT_EQ(shown, QString::fromUtf8(t.text)) << t.name;
    }

    EXPECT_TRUE(control<QAbstractButton>("rb_file")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("rb_server")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("chk_names")->isChecked());
    EXPECT_EQ(control<QListWidget>("sheets")->count(), 0);
    EXPECT_EQ(control<QComboBox>("dblist")->count(), 0);
    EXPECT_EQ(control<QProgressBar>("gauge")->value(), 0);
    // The grid doesn't start empty: two blank rows are there before any sheet is chosen.
    EXPECT_EQ(grid_rows(), (std::vector<std::string>{"  ", "  "}));
}

TEST_F(main_window, controls_behave_as_their_kinds) {
    auto* password = control<QLineEdit>("edt_mysql_password");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The echo mode says only that typing is masked; the mask character comes from the style. The
    // widget is passed along so that a style can answer for this one edit.
    EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
              '*');
    EXPECT_FALSE(control<QComboBox>("dblist")->isEditable());

    auto* grid = control<QTableWidget>("grid");
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Field Name"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Field Type"));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Length"));
    // The three columns take 230 + 110 + 70 = 410 of the 435 pixels that places_every_control
    // expects for the grid.
    EXPECT_EQ(grid->columnWidth(0), 230);
    EXPECT_EQ(grid->columnWidth(1), 110);
    EXPECT_EQ(grid->columnWidth(2), 70);
    // A click selects the whole row, and no click or key opens a cell for editing in place.
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The user can drag the column's edge, while a click on a header does nothing.
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsClickable());
}

TEST_F(main_window, tab_visits_each_page_in_its_order_then_the_buttons) {
    // Without an active window the application has no focus widget, and the key presses below
    // would have no receiver.
    QApplication::setActiveWindow(form.get());
    control<QWidget>("btn_brows")->setFocus();
    // Starts after btn_brows, which already has the focus. rb_server is left out because Tab stops
    // once in a group of radio buttons, at the checked one, and btnback because it is disabled on
    // step one.
    const char* expected[] = {"sheets", "btn_all_sheets", "rb_file", "chk_names", "btnnext", "btnclose"};
    for (const char* name : expected) {
        // Each press goes to the widget the last one reached, so one wrong stop makes the names
        // after it fail as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
}

}  // namespace
}  // namespace tabrovia
