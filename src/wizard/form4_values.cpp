// The main window values that the conversion functions read and drive, and the controls that
// show the window's sheet list and field rows.

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTableWidget>
#include <algorithm>

#include "funcs/statement_texts.h"
#include "main_window.h"
#include "sheet_item_text.h"
#include "user_dialogs.h"

namespace tabrovia {

// The caption reads "File Name ..." until a workbook is chosen, and may be shortened after.
std::string TForm4::filename() const {
    return (workbook_path_.isEmpty() ? ui.filename->text() : workbook_path_).toStdString();
}

bool TForm4::chk_names() const { return ui.chk_names->isChecked(); }

std::string TForm4::sql_table_name() const { return ui.sql_table_name->text().toStdString(); }

std::string TForm4::edit_prefix() const { return ui.edit_prefix->text().toStdString(); }

void TForm4::set_gauge_range(int minimum, int maximum) { ui.gauge->setRange(minimum, maximum); }

void TForm4::set_gauge_position(int position) { ui.gauge->setValue(position); }

// Where the export takes its pending messages it is between statements or batches: Stop
// ends it here.
void TForm4::process_pending_messages() {
    QCoreApplication::processEvents();
    if (exporting_ && stop_requested_)
        throw export_stopped();
}

void TForm4::notice(const std::string& text) { dialogs_.notice(this, QString::fromStdString(text)); }

const sheet_list& TForm4::chosen_sheets() {
    // Of several sheets, the one step 2 shows.
    const std::vector<int> chosen = chosen_sheet_rows();
    const bool shown = several_.active() && std::find(chosen.begin(), chosen.end(), several_.shown) != chosen.end();
    sheet_rows_.selected = chosen.empty() ? -1 : shown ? several_.shown : chosen.front();
    return sheet_rows_;
}

void TForm4::show_sheet_list() {
    ui.sheets->clear();
    for (std::size_t i = 0; i < sheet_rows_.names.size(); ++i)
        ui.sheets->addItem(sheet_item_text(sheet_rows_, i));
    if (sheet_rows_.selected >= 0 && sheet_rows_.selected < ui.sheets->count())
        ui.sheets->setCurrentRow(sheet_rows_.selected, QItemSelectionModel::ClearAndSelect);
}

void TForm4::show_field_rows() {
    const int count = static_cast<int>(field_rows_.rows.size());
    ui.grid->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const field_row& row = field_rows_.rows[static_cast<std::size_t>(r)];
        // A length the CREATE TABLE leaves out ("DATE 10", "TINYINT 4") would mislead.
        const std::string length = takes_length(row.type) ? row.length : std::string();
        const std::string* texts[] = {&row.name, &row.type, &length};
        for (int c = 0; c < 3; ++c) {
            const QString text = QString::fromStdString(*texts[c]);
            if (QTableWidgetItem* item = ui.grid->item(r, c))
                item->setText(text);
            else
                ui.grid->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // Like the string grid it stands for, the grid always has a selected field row.
    if (count > 0 && (ui.grid->currentRow() < 0 || ui.grid->currentRow() >= count))
        ui.grid->selectRow(0);
    refresh_preview();
}

}  // namespace tabrovia
