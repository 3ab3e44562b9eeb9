/*
 * Builds the window's controls at fixed pixel places and stores a pointer to each in
 * form4_controls, through which the steps below find what earlier ones made. The entry point
 * creates the five pages first, since the page builders use them as parents, then adds the option
 * controls and widens captions that need more room. The bottom buttons come next, and the keyboard
 * order last, because it links controls from different pages. Signals are not connected here;
 * other TForm4 code reads, fills, shows and hides these controls through the same structure.
 */
#include "form4_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <type_traits>
#include <utility>

#include "always_one_selected.h"
#include "focus_frame.h"
#include "tahoma_font.h"

namespace tabrovia {
namespace {

// Creates a control named `name` on `parent` at the given place and size.
template <typename W>
W* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    // The parent owns the control and deletes it with itself, so the pointer returned here, and
    // its copy in form4_controls, must not be deleted separately or used after the window is gone.
    // The coordinates count from the parent's top left corner, not the window's.
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// The label keeps the size given here whatever the caption needs, and longer text is cut off.
// Captions that must survive a wider font are listed in fit_captions(); long messages turn on word
// wrap instead. A "\n" in a caption still breaks the line in plain text.
QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const QString& caption) {
    auto* l = place<QLabel>(parent, name, left, top, width, height);
    // Paths, sheet names and messages end up in labels: "a<i>b.xlsx" is a file name, not markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    return l;
}

// Serves push buttons, radio buttons and check boxes, which share setText(). Only QPushButton has
// setAutoDefault(), so the test below must be `if constexpr`: with an ordinary `if` the other two
// kinds would not compile.
template <typename B>
B* button(QWidget* parent, const char* name, int left, int top, int width, int height,
          const QString& caption) {
    auto* b = place<B>(parent, name, left, top, width, height);
    b->setText(caption);
    // Enter presses the focused button, as Space does (outside a dialog Qt binds only Space).
    if constexpr (std::is_same_v<B, QPushButton>)
        b->setAutoDefault(true);
    return b;
}

// The picture is stretched to exactly the given width and height without keeping its proportions,
// so a replacement image needs the same ratio to look right. A resource that cannot be loaded
// gives an empty label, not an error.
QLabel* picture(QWidget* parent, const char* name, int left, int top, int width, int height,
                const QString& resource) {
    auto* l = place<QLabel>(parent, name, left, top, width, height);
    l->setPixmap(QPixmap(resource));
    l->setScaledContents(true);
    return l;
}

// A step page: a raised panel without caption, all five stacked on the same place.
QFrame* step_page(QWidget* window, const char* name) {
    // The explicit hide() below is needed: Qt shows children along with their window unless they
    // were hidden on purpose, and five pages on one rectangle would then cover each other. Whoever
    // changes step must hide the old page and show the new one.
    auto* page = place<QFrame>(window, name, 222, 13, 487, 353);
    page->setFrameStyle(QFrame::Panel | QFrame::Raised);
    page->setLineWidth(1);
    page->hide();
    return page;
}

void build_wiz1(form4_controls& ui) {
    QWidget* p = ui.wiz1;
    // workbook_dialog_start() compares the label with exactly this text to tell that no workbook
    // is chosen yet. Change the wording in both places, or the placeholder will be taken for a
    // path.
    ui.filename = label(p, "filename", 18, 45, 439, 19, QStringLiteral("File Name ..."));
    ui.filename->setFont(tahoma(14, false, true));
    // A label normally paints no background, so the white set in the palette would not show
    // without this. The palette is changed as a copy and takes effect only when it is set back.
    ui.filename->setAutoFillBackground(true);
    QPalette white = ui.filename->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui.filename->setPalette(white);

    ui.btn_brows = button<QPushButton>(p, "btn_brows", 312, 63, 145, 26,
                                       QStringLiteral("Choose Excel File"));
    ui.btn_brows->setFont(tahoma(12, true));
    ui.Label1 = label(p, "Label1", 24, 103, 184, 14, QStringLiteral("Choose a Sheet to Convert it:"));
    ui.Label1->setFont(tahoma(12, true));

    ui.sheets = place<always_one_selected<QListWidget>>(p, "sheets", 25, 122, 432, 90);
    ui.sheets->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view may measure one item and use that size for all, which holds because the style sheet
    // gives every item 13 pixels. At that height the list's 90 pixels show at most six whole rows
    // (78).
    ui.sheets->setUniformItemSizes(true);
    ui.sheets->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));
    // A list paints its background with the Base colour; taking the Button colour for it makes the
    // list grey like the page instead of white.
    QPalette menu = ui.sheets->palette();
    menu.setColor(QPalette::Base, menu.color(QPalette::Button));
    ui.sheets->setPalette(menu);

    ui.lbl1 = label(p, "lbl1", 25, 226, 244, 14, QStringLiteral("How whoud you like to get the result ?"));
    ui.lbl1->setFont(tahoma(12, true));
    // The two radio buttons exclude each other only because they share this parent; another radio
    // button placed directly on the page would join the same group. settings() takes over the
    // existing-table mode and the key only while rb_server is checked.
    ui.rb_file = button<QRadioButton>(p, "rb_file", 37, 252, 297, 17,
                                      QStringLiteral("Save the result to .SQL Dump file"));
    ui.rb_file->setFont(tahoma(12));
    ui.rb_file->setChecked(true);
    ui.rb_server = button<QRadioButton>(p, "rb_server", 37, 275, 297, 17,
                                        QStringLiteral("Tansfer the result to MySQL server"));
    ui.rb_server->setFont(tahoma(12));
    ui.chk_names = button<QCheckBox>(p, "chk_names", 25, 308, 430, 17,
                                     QStringLiteral("Use the first row of the excel file as column names"));
    ui.chk_names->setFont(tahoma(12, true));
}

void build_wiz2(form4_controls& ui) {
    QWidget* p = ui.wiz2;
    ui.lbl_tn = label(p, "lbl_tn", 25, 21, 86, 13, QStringLiteral("Mysql Table Name"));
    ui.sql_table_name = place<QLineEdit>(p, "sql_table_name", 120, 18, 121, 21);
    ui.sql_table_name->setText(QStringLiteral("New_table"));

    ui.grid = place<always_one_selected<QTableWidget>>(p, "grid", 25, 46, 435, 182);
    // The same three as field_columns in form4_table_columns.cpp, where show_table_columns() adds
    // a fourth column at index 3 and later cuts back to three. The numbers have to change
    // together, as does the width loop below.
    ui.grid->setColumnCount(3);
    ui.grid->setRowCount(2);  // two empty field rows under the header until step 2 fills it
    ui.grid->verticalHeader()->hide();
    ui.grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Header and rows are both 20 pixels high: of the grid's 182 the header leaves 162, which is
    // eight full rows and 2 pixels over. Fixed mode keeps the user from dragging a row to another
    // height.
    ui.grid->verticalHeader()->setDefaultSectionSize(20);
    ui.grid->horizontalHeader()->setFixedHeight(20);
    // The user may drag the column widths; show_table_columns() leaves them alone as long as the
    // number of columns stays at three.
    ui.grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui.grid->horizontalHeader()->setSectionsClickable(false);  // the header row is never selected
    ui.grid->horizontalHeader()->setHighlightSections(false);
    ui.grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sections draw only their right and bottom borders, so neighbours share a single line instead
    // of showing two side by side.
    ui.grid->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { padding-left: 4px; border: none;"
        " border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d4d4d4); }"));
    ui.grid->setShowGrid(true);
    ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing can be typed into a cell directly, so neither a double click nor a key press opens
    // an editor in the grid.
    ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.grid->setWordWrap(false);
    // Tab leaves the grid for "Edit Selected" instead of walking its cells; arrows move the row.
    ui.grid->setTabKeyNavigation(false);
    for (int c = 0; c < 3; ++c)
        ui.grid->setColumnWidth(c, 100);

    // The grid ends at 46 + 182 = 228, where this row of buttons begins. Each is 99 wide with 6
    // between them, at 25 and 130; build_range_and_preview() continues the row with its Preview
    // button at 235 and the range box at 342, so moving or widening one affects them all.
    ui.btn3 = button<QPushButton>(p, "btn3", 25, 228, 99, 25, QStringLiteral("Edit Selected"));
    ui.btn_propose =
        button<QPushButton>(p, "btn_propose", 130, 228, 99, 25, QStringLiteral("Propose Types"));
    ui.lbl6 = label(p, "lbl6", 25, 271, 101, 13, QStringLiteral("Column Names Prefix"));
    ui.edit_prefix = place<QLineEdit>(p, "edit_prefix", 131, 268, 58, 21);
    ui.lbl7 = label(p, "lbl7", 195, 271, 187, 13, QStringLiteral("Note: Leave it empty if it is not needed"));
    // Wrapped text has no single natural size, so fit_captions() leaves this label out and the
    // note must fit into 440 by 33 pixels.
    ui.lbl2 = label(p, "lbl2", 25, 302, 440, 33,
                    QStringLiteral("Note: if you want to use the first row of the excel file as column "
                                   "names, go back and check this option"));
    ui.lbl2->setWordWrap(true);
    ui.lbl2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void build_wiz4(form4_controls& ui) {
    QWidget* p = ui.wiz4;
    ui.lbl3 = label(p, "lbl3", 25, 30, 388, 28,
                    QStringLiteral("Input your MySQL server Info and then press the button \"connect\" to\n"
                                   "get database list to choose of them."));
    ui.lbl3->setFont(tahoma(12));
    ui.lbl3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.lbl9 = label(p, "lbl9", 46, 87, 95, 13, QStringLiteral("Server IP (Domain):"));
    ui.edt_mysql_server = place<QLineEdit>(p, "edt_mysql_server", 147, 84, 148, 21);
    // The server, port and user set on this page are starting values: restore_remembered() passes
    // the three texts to the remembered settings and writes back the entry it receives.
    ui.edt_mysql_server->setText(QStringLiteral("localhost"));
    ui.lbl10 = label(p, "lbl10", 311, 87, 24, 13, QStringLiteral("Port:"));
    ui.edt_mysql_port = place<QLineEdit>(p, "edt_mysql_port", 346, 84, 49, 21);
    ui.edt_mysql_port->setText(QStringLiteral("3306"));
    ui.lbl11 = label(p, "lbl11", 46, 130, 52, 13, QStringLiteral("Username:"));
    ui.edt_mysql_username = place<QLineEdit>(p, "edt_mysql_username", 108, 127, 121, 21);
    ui.edt_mysql_username->setText(QStringLiteral("root"));
    ui.lbl12 = label(p, "lbl12", 46, 174, 50, 13, QStringLiteral("Password:"));
    ui.edt_mysql_password = place<QLineEdit>(p, "edt_mysql_password", 108, 171, 121, 21);
    ui.edt_mysql_password->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's own mask character is.
    ui.edt_mysql_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    ui.btn1 = button<QPushButton>(p, "btn1", 108, 206, 121, 25, QStringLiteral("Connect  >>"));
    ui.lbl13 = label(p, "lbl13", 46, 252, 50, 13, QStringLiteral("Database:"));
    // As the box is not editable, its text is either a listed database or empty. fill_key_box()
    // and chosen_table() rely on that and take empty text to mean that no database is chosen.
    ui.dblist = place<QComboBox>(p, "dblist", 108, 249, 138, 21);
    ui.dblist->setEditable(false);
    ui.lst_tables = place<QListWidget>(p, "lst_tables", 288, 129, 153, 136);
    ui.lst_tables->setUniformItemSizes(true);
    ui.lst_tables->hide();
}

void build_wiz5(form4_controls& ui) {
    QWidget* p = ui.wiz5;
    ui.img1 = picture(p, "img1", 17, 60, 32, 32, QStringLiteral(":/pictures/working.png"));
    ui.lbl5 = label(p, "lbl5", 60, 64, 265, 34,
                    QStringLiteral("Processing Data...\nPlease wait until the comversion completed!"));
    ui.lbl5->setFont(tahoma(14));
    ui.lbl5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.gauge = place<QProgressBar>(p, "gauge", 25, 145, 432, 36);
    ui.gauge->setOrientation(Qt::Horizontal);
    // With a range of 0 to 100 the value is itself the percentage shown by "%p%": setValue(40)
    // reads "40%".
    ui.gauge->setRange(0, 100);
    ui.gauge->setValue(0);
    ui.gauge->setTextVisible(true);
    ui.gauge->setFormat(QStringLiteral("%p%"));
    ui.gauge->setAlignment(Qt::AlignCenter);
    QPalette blue = ui.gauge->palette();
    blue.setColor(QPalette::Highlight, QColor(0x1f, 0x5f, 0xd0));
    ui.gauge->setPalette(blue);
    ui.lbl_closing = label(p, "lbl_closing", 25, 190, 432, 14, QStringLiteral("Closing when the export ends"));
    ui.lbl_closing->hide();
    // Lies over the waiting text, the gauge and the closing note: it spans 64 to 264 from the top,
    // the gauge 145 to 181. Those have to be hidden when this one is shown, or the texts run into
    // each other.
    ui.lbl_failed = label(p, "lbl_failed", 25, 64, 432, 200, QString());
    ui.lbl_failed->setFont(tahoma(14));
    ui.lbl_failed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.lbl_failed->setWordWrap(true);
    ui.lbl_failed->hide();
}

void build_wiz6(form4_controls& ui) {
    QWidget* p = ui.wiz6;
    ui.img3 = picture(p, "img3", 55, 67, 72, 72, QStringLiteral(":/pictures/completed.png"));
    ui.lbl4 = label(p, "lbl4", 141, 96, 266, 21, QStringLiteral("The Conversion Process Completed!"));
    ui.lbl4->setFont(tahoma(17));
    ui.lbl_summary = label(p, "lbl_summary", 55, 160, 410, 90, QString());
    ui.lbl_summary->setWordWrap(true);
    ui.lbl_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The path or the server in it may be wanted elsewhere.
    ui.lbl_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Screen readers name each box by the label before it.
void set_buddies(const form4_controls& ui) {
    // Every control named here must exist already, since a null label would be dereferenced in the
    // loop. The existing-table box and the key box get their buddies in build_option_controls().
    const std::pair<QLabel*, QWidget*> pairs[] = {
        {ui.Label1, ui.sheets},           {ui.lbl_tn, ui.sql_table_name},
        {ui.lbl6, ui.edit_prefix},        {ui.lbl9, ui.edt_mysql_server},
        {ui.lbl10, ui.edt_mysql_port},    {ui.lbl11, ui.edt_mysql_username},
        {ui.lbl12, ui.edt_mysql_password}, {ui.lbl13, ui.dblist},
    };
    // Inside this loop `label` is the first member of the pair and hides the label() function
    // above.
    for (const auto& [label, box] : pairs) label->setBuddy(box);
    // A list reads no buddy.
    ui.sheets->setAccessibleName(ui.Label1->text());
}

// The controls that reach the export settings and the connection options, in the free space of
// steps 2 and 4, each with its accessible name.
void build_option_controls(form4_controls& ui) {
    // Ends at 361 + 99 = 460, flush with the right edge of the grid below it (25 + 435).
    ui.btn_table_options = button<QPushButton>(ui.wiz2, "btn_table_options", 361, 16, 99, 25,
                                               QStringLiteral("Table Options\u2026"));
    ui.btn_table_options->setAccessibleName(QStringLiteral("Table Options\u2026"));

    ui.lbl_if_exists = label(ui.wiz4, "lbl_if_exists", 46, 296, 100, 13, QStringLiteral("If the table exists:"));
    ui.if_exists = place<QComboBox>(ui.wiz4, "if_exists", 148, 293, 98, 21);
    // The position of an item is its meaning: settings(), fill_key_box() and show_table_columns()
    // cast the current index straight to if_exists, so Append at index 2 becomes the enumerator
    // with value 2. Adding, removing or sorting items here without the same change in the enum
    // would select another mode. With no selection the index is -1, which those methods raise to
    // 0, Refuse.
    ui.if_exists->addItems({QStringLiteral("Refuse"), QStringLiteral("Replace"), QStringLiteral("Append"),
                            QStringLiteral("Truncate"), QStringLiteral("Upsert"), QStringLiteral("Update"),
                            QStringLiteral("Insert New")});
    ui.if_exists->setAccessibleName(QStringLiteral("If the table exists"));
    ui.lbl_if_exists->setBuddy(ui.if_exists);
    ui.lbl_key = label(ui.wiz4, "lbl_key", 46, 325, 100, 13, QStringLiteral("Key:"));
    ui.key_box = place<QComboBox>(ui.wiz4, "key_box", 148, 322, 140, 21);
    // Editable, so that a key can be typed even when no table was found to offer one.
    // fill_key_box() lists each key as its columns joined by commas, such as "a,b", and keeps
    // typed text when it refills the list.
    ui.key_box->setEditable(true);
    ui.key_box->setAccessibleName(QStringLiteral("Key"));
    ui.lbl_key->setBuddy(ui.key_box);
    // Stays disabled until fill_key_box() finds a mode that works by key.
    ui.key_box->setEnabled(false);
    ui.btn_connection_options = button<QPushButton>(ui.wiz4, "btn_connection_options", 288, 291, 153, 25,
                                                    QStringLiteral("Connection Options\u2026"));
    ui.btn_connection_options->setAccessibleName(QStringLiteral("Connection Options\u2026"));
    // Shares its place with the Key row: the note spans 320 to 348 from the top, the key box 322
    // to 343, so only one of them can be read at a time. show_replace_note() shows it for Replace
    // while the atomic option is off.
    ui.lbl_replace_note = label(ui.wiz4, "lbl_replace_note", 46, 320, 430, 28,
                                QStringLiteral("Replace drops the table first: an export that fails "
                                               "leaves only part of the new rows and none of the old. "
                                               "\"All or nothing\" in Table Options keeps the old table "
                                               "until every row is in."));
    ui.lbl_replace_note->setWordWrap(true);
    ui.lbl_replace_note->hide();
}

// Each after the control it stands beside.
void order_option_controls(const form4_controls& ui) {
    // setTabOrder(a, b) moves b to directly after a, so these calls insert controls into the
    // finished chain. Run before set_tab_order(), they would be undone in part: linking
    // btn_propose to edit_prefix there would push btn_table_options behind the prefix.
    // build_range_and_preview() moves btn_table_options once more, to after the table name.
    QWidget::setTabOrder(ui.btn_propose, ui.btn_table_options);
    QWidget::setTabOrder(ui.dblist, ui.if_exists);
    QWidget::setTabOrder(ui.if_exists, ui.key_box);
    QWidget::setTabOrder(ui.key_box, ui.btn_connection_options);
}

// Labels other than the fixed-size ones grow to their caption: a face whose widths differ by a
// pixel from the one the places were measured with must not cut the last letter off.
void fit_captions(const form4_controls& ui) {
    // Runs after the fonts are set and the option controls exist, because the size hint depends on
    // the font and the last two labels are made there. A label missing from this list keeps its
    // original size.
    for (QLabel* l : {ui.Label1, ui.lbl1, ui.lbl_tn, ui.lbl6, ui.lbl7, ui.lbl3, ui.lbl9, ui.lbl10,
                      ui.lbl11, ui.lbl12, ui.lbl13, ui.lbl5, ui.lbl4, ui.lbl_if_exists, ui.lbl_key}) {
        const QSize fit = l->sizeHint();
        // Sizes only grow: a label 101 wide with a hint of 108 becomes 108, while one with a hint
        // of 95 stays at 101, so the layout does not shift for a narrower font.
        l->resize(std::max(l->width(), fit.width()), std::max(l->height(), fit.height()));
    }
    // The prefix box and the note after it move aside as far as its label grew: a label that
    // touches its box reads as part of it.
    constexpr int gap = 5;  // as the label and the box stand at their own sizes
    // At the original sizes this is 25 + 101 + 5 - 131 = 0 and nothing moves. If the label grew to
    // 108 it is 7, and the box goes from 131 to 138 and the note from 195 to 202, which keeps the
    // distance between them.
    const int shift = ui.lbl6->x() + ui.lbl6->width() + gap - ui.edit_prefix->x();
    if (shift > 0)
        for (QWidget* w : {static_cast<QWidget*>(ui.edit_prefix), static_cast<QWidget*>(ui.lbl7)})
            w->move(w->x() + shift, w->y());
}

// Keyboard order: the pages in the order wiz4, wiz1, wiz2, wiz5, wiz6 with each page's own
// order inside, then the buttons along the bottom.
void set_tab_order(const form4_controls& ui) {
    QWidget* chain[] = {
        ui.edt_mysql_server, ui.edt_mysql_port, ui.edt_mysql_username, ui.lst_tables,
        ui.edt_mysql_password, ui.btn1, ui.dblist,
        ui.btn_brows, ui.sheets, ui.rb_file, ui.rb_server, ui.chk_names,
        ui.sql_table_name, ui.grid, ui.btn3, ui.btn_propose, ui.edit_prefix,
        ui.btnback, ui.btnnext, ui.btnclose,
    };
    // Each step places one control right after its predecessor, so the links must be made from
    // front to back. The bottom buttons are in the chain, which is why they are created before
    // this is called.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace

// Meant to run once for a window: a second call would lay another full set of controls over the
// first and leave `ui` pointing at the new ones only.
void build_form4_controls(QWidget& window, form4_controls& ui) {
    ui.pnl1 = place<QFrame>(&window, "pnl1", 10, 14, 206, 351);
    ui.pnl1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui.pnl1->setAutoFillBackground(true);
    ui.imgback = picture(ui.pnl1, "imgback", 4, 4, 197, 343, QStringLiteral(":/pictures/side.jpg"));

    ui.wiz1 = step_page(&window, "wiz1");
    ui.wiz2 = step_page(&window, "wiz2");
    ui.wiz4 = step_page(&window, "wiz4");
    ui.wiz5 = step_page(&window, "wiz5");
    ui.wiz6 = step_page(&window, "wiz6");
    // The first page shown has to agree with the rest of the starting state below: Back disabled
    // and the step label at "1".
    ui.wiz1->show();
    build_wiz1(ui);
    build_wiz2(ui);
    build_wiz4(ui);
    build_wiz5(ui);
    build_wiz6(ui);
    build_option_controls(ui);
    fit_captions(ui);

    // The three buttons belong to the window, not to a page, so they stay visible through all
    // steps. They are 145 wide and start 151 apart, which leaves 6 pixels between them.
    ui.btnback = button<QPushButton>(&window, "btnback", 266, 372, 145, 29, QStringLiteral("<<  Back"));
    ui.btnback->setEnabled(false);
    ui.btnnext = button<QPushButton>(&window, "btnnext", 417, 372, 145, 29, QStringLiteral("Next Step >>"));
    ui.btnclose = button<QPushButton>(&window, "btnclose", 568, 372, 145, 29, QStringLiteral("Close"));
    // Hidden from the user; it carries the step number as text.
    ui.lstep = label(&window, "lstep", 3, 395, 6, 13, QStringLiteral("1"));
    ui.lstep->hide();

    set_tab_order(ui);
    set_buddies(ui);
    add_focus_frame(*ui.sheets);
    add_focus_frame(*ui.grid);
    // Must stay after set_tab_order(), whose chain it extends.
    order_option_controls(ui);
}

}  // namespace tabrovia
