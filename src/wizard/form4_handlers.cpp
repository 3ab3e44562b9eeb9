// The main window's event handlers: the three buttons along the bottom, Choose Excel File,
// Connect, Edit Selected, Propose Types and the changes of the connection settings.

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "busy_cursor.h"
#include "edit_grid/edit_grid.h"
#include "funcs/whole_number.h"
#include "main_window.h"
#include "path_label.h"
#include "preview_dialog.h"
#include "user_dialogs.h"
#include "while_window_waits.h"
#include "window_words.h"

namespace tabrovia {
namespace {

// The port box must hold a whole number; the message names the text the way the user typed it.
int port_number(const QString& text) {
    const std::optional<std::int32_t> port = read_whole_number(text.toStdString());
    if (!port)
        throw std::runtime_error("''" + text.toStdString() + "'' is not a valid integer value");
    return *port;
}

// For as long as a pass over the sheet lets the window take its events: the wait cursor, and
// the controls that could change the rows or the step held disabled; restored as they were,
// the keyboard focus included, which a disabled control hands on to the next one.
class busy_controls {
public:
    explicit busy_controls(std::initializer_list<QWidget*> controls)
        : focused_(QApplication::focusWidget()) {
        for (QWidget* control : controls) {
            held_.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~busy_controls() {
        QGuiApplication::restoreOverrideCursor();
        for (const auto& [control, enabled] : held_) control->setEnabled(enabled);
        if (focused_ != nullptr && focused_->isEnabled())
            focused_->setFocus(Qt::OtherFocusReason);
    }
    busy_controls(const busy_controls&) = delete;
    busy_controls& operator=(const busy_controls&) = delete;

private:
    QPointer<QWidget> focused_;
    std::vector<std::pair<QWidget*, bool>> held_;
};

}  // namespace

void TForm4::btnnextClick() { nextstep(); }

void TForm4::btnbackClick() { prevstep(); }

void TForm4::btncloseClick() { request_termination(); }

void TForm4::request_termination() {
    if (exporting_) {
        // The export ends first, at its end or, when the user stops it, after the statement
        // in flight; the user sees that the request was taken.
        if (stop_requested_)
            return;
        stop_requested_ = dialogs_.stop_export(this);
        termination_requested_ = true;
        ui.btnclose->setEnabled(false);
        ui.lbl_closing->show();
        return;
    }
    QCoreApplication::exit(0);
}

void TForm4::btn_browsClick() {
    // Workbooks with macros open like any other; "All files" for a workbook of another ending.
    const QString chosen = dialogs_.open_file(
        this,
        QStringLiteral("MS Excel Files (*.xls *.xlsx);;Excel workbooks with macros (*.xlsm);;"
                       "All files (*)"),
        workbook_dialog_start());
    if (chosen.isEmpty())
        return;
    workbook_picked(chosen);
}

// The open dialog starts in the picked workbook's folder next time.
void TForm4::workbook_picked(const QString& path) {
    remembered_.remember_folder(QStringLiteral("workbook"), path);
    choose_workbook(path);
}

void TForm4::choose_workbook_when_shown(const QString& path) {
    QTimer::singleShot(0, this, [this, path] { choose_workbook(path); });
}

void TForm4::choose_workbook(const QString& path) {
    // Next stays disabled when the workbook can't be listed, so step 1 can't be left with a
    // sheet list that doesn't belong to the chosen file.
    ui.btnnext->setEnabled(false);
    workbook_path_ = path;
    show_path(*ui.filename, path);
    try {
        const busy_cursor busy(Qt::WaitCursor);
        funs.loadsheets(filename(), sheet_rows_);
    } catch (...) {
        // Nothing of the workbook chosen before may stand as if it were this one's.
        sheet_rows_ = {};
        show_sheet_list();
        preview_->show_nothing();
        throw;
    }
    show_sheet_list();
    ui.btnnext->setEnabled(true);
}

// Connect reports every failure of its own in a notice, with the message as it comes; the
// connection keeps whatever settings were applied before the failure.
void TForm4::btn1Click() {
    try {
        con1_.set_server(ui.edt_mysql_server->text().toStdString());
        con1_.set_username(ui.edt_mysql_username->text().toStdString());
        // An empty password box leaves the password to the option files, as the command line
        // does when they are read.
        if (connection_.read_option_files && ui.edt_mysql_password->text().isEmpty())
            con1_.clear_password();
        else
            con1_.set_password(ui.edt_mysql_password->text().toStdString());
        con1_.set_port(port_number(ui.edt_mysql_port->text()));
        // LOAD DATA LOCAL is announced only where Table Options let the run stream its rows
        // that way.
        connection_options options = connection_;
        options.local_infile = table_options_.load == load_method::automatic ||
                               table_options_.load == load_method::load_data;
        con1_.set_options(options);
        // A server that does not answer keeps the connection waiting for seconds.
        const busy_cursor busy(Qt::WaitCursor);
        const std::vector<std::string> databases = while_window_waits([this] {
            con1_.open();
            return con1_.get_database_names();
        });
        remember_server();
        ui.dblist->clear();
        for (const std::string& name : databases)
            ui.dblist->addItem(QString::fromStdString(name));
        ui.dblist->setCurrentIndex(ui.dblist->findText(remembered_.database()));
    } catch (const std::exception& error) {
        dialogs_.notice(this, in_window_words(QString::fromStdString(error.what())));
        return;
    }
    dialogs_.notice(this, QStringLiteral("Connected Successfully ... Choose a Database from the list below!"));
}

void TForm4::btn3Click() {
    const QList<QTableWidgetSelectionRange> ranges = ui.grid->selectedRanges();
    if (editgrid_ == nullptr || ranges.isEmpty())
        return;
    try {
        editgrid_->open_row(field_rows_, ranges.first().topRow() + 1);
    } catch (...) {
        show_field_rows();
        throw;
    }
    show_field_rows();
}

// A request to end the program made meanwhile ends it once the pass is over.
void TForm4::btn_proposeClick() {
    {
        const busy_controls busy{ui.btn3, ui.btn_propose, ui.btnback, ui.btnnext};
        funs.propose_types(field_rows_, filename(), chk_names(), chosen_sheets());
    }
    show_field_rows();
}

// A changed setting makes the listed databases stale: they may belong to another server.
void TForm4::edt_mysql_serverChange() { ui.dblist->clear(); }

void TForm4::edt_mysql_portChange() { ui.dblist->clear(); }

void TForm4::edt_mysql_usernameChange() { ui.dblist->clear(); }

void TForm4::edt_mysql_passwordChange() { ui.dblist->clear(); }

}  // namespace tabrovia
