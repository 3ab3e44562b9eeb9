/*
 * Builds the main window, connects its controls to their handlers, and decides where it opens and
 * when it may close. Construction goes from controls to bindings to first contents, because each
 * stage uses the widgets the earlier ones made. Afterwards the window is driven by Qt's signals
 * and by the show and close events; the latter depends on the flag that tells whether an export is
 * running.
 */
#include "main_window.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "field_notes.h"
#include "form4_layout.h"
#include "one_click_a_page.h"
#include "row_activation.h"
#include "tahoma_font.h"

namespace tabrovia {

TForm4::TForm4(user_dialogs& dialogs)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      field_rows_{{field_row{}, field_row{}}},
      funs(*this) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Tabrovia"));
    QIcon icon(QStringLiteral(":/pictures/icon.png"));
    icon.addFile(QStringLiteral(":/pictures/icon32.png"));
    setWindowIcon(icon);
    setFont(tahoma(11));
    // The size is fixed because the pages are laid out at set positions, such as the notes at 25,
    // 254 below; the window flags leave out the maximize button to match.
    setFixedSize(721, 412);
    setAcceptDrops(true);
    build_form4_controls(*this, ui);
    build_range_and_preview();
    build_sheet_choice();
    // Under Edit Selected and the Range box, above the prefix.
    field_notes_ = new field_notes(*ui.wiz2, 25, 254, 435);
    name_for_screen_readers();
    // Bound before FormCreate, so the handlers are already connected when the remembered settings
    // are put into the controls.
    bind_events();
    FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::FormCreate() {
    ui.grid->setHorizontalHeaderLabels(
        {QStringLiteral("Field Name"), QStringLiteral("Field Type"), QStringLiteral("Length")});
    ui.grid->setColumnWidth(0, 230);
    ui.grid->setColumnWidth(1, 110);
    ui.grid->setColumnWidth(2, 70);
    show_field_rows();
    restore_remembered();
}

void TForm4::bind_events() {
    // The button is the filter's parent and deletes it, so no pointer is kept.
    new one_click_a_page(ui.btnnext);
    new one_click_a_page(ui.btnback);
    connect(ui.btnnext, &QPushButton::clicked, this, &TForm4::btnnextClick);
    connect(ui.btnback, &QPushButton::clicked, this, &TForm4::btnbackClick);
    connect(ui.btnclose, &QPushButton::clicked, this, &TForm4::btncloseClick);
    connect(ui.btn_brows, &QPushButton::clicked, this, &TForm4::btn_browsClick);
    connect(ui.btn1, &QPushButton::clicked, this, &TForm4::btn1Click);
    connect(ui.btn3, &QPushButton::clicked, this, &TForm4::btn3Click);
    connect(ui.btn_propose, &QPushButton::clicked, this, &TForm4::btn_proposeClick);
    connect(ui.btn_table_options, &QPushButton::clicked, this, &TForm4::btn_table_optionsClick);
    connect(ui.btn_connection_options, &QPushButton::clicked, this, &TForm4::btn_connection_optionsClick);
    // Both slots hang on the same signal and run in the order connected: the note first, then the
    // key box.
    connect(ui.if_exists, &QComboBox::currentIndexChanged, this, &TForm4::show_replace_note);
    connect(ui.if_exists, &QComboBox::currentIndexChanged, this, &TForm4::fill_key_box);
    // The keys on offer belong to a table in the chosen database, so another database means
    // filling the box again.
    connect(ui.dblist, &QComboBox::currentTextChanged, this, &TForm4::fill_key_box);
    connect(ui.edt_mysql_server, &QLineEdit::textChanged, this, &TForm4::edt_mysql_serverChange);
    connect(ui.edt_mysql_port, &QLineEdit::textChanged, this, &TForm4::edt_mysql_portChange);
    connect(ui.edt_mysql_username, &QLineEdit::textChanged, this, &TForm4::edt_mysql_usernameChange);
    connect(ui.edt_mysql_password, &QLineEdit::textChanged, this, &TForm4::edt_mysql_passwordChange);
    // The keyboard's ways to the buttons beside: Enter after the password connects, Enter or
    // a double-click on a field row edits it.
    connect(ui.edt_mysql_password, &QLineEdit::returnPressed, ui.btn1, &QPushButton::click);
    open_on_enter_or_double_click(*ui.grid, [this] { btn3Click(); });
}

// Window managers differ in where they put a new window, so the window places itself, once
// its frame is known.
void TForm4::showEvent(QShowEvent* event) {
    // Only the first showing centres the window; a later one leaves it where the user moved it.
    if (!centred_) {
        centre_on_screen();
        centred_ = true;
    }
    QWidget::showEvent(event);
}

void TForm4::centre_on_screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The frame includes the title bar, and move() places the frame's corner, so both use the same
    // rectangle. A 721 by 440 frame on an available area of 1920 by 1040 goes to 599, 300.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// Closing the window during an export only asks to end; the export runs to its end first.
void TForm4::closeEvent(QCloseEvent* event) {
    if (exporting_) {
        request_termination();
        // An accepted close event would hide the window while the export still runs.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tabrovia
