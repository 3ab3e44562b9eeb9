// The two option dialogs of the main window, and the export settings they, step 4's
// "If the table exists" and step 2's Range box make.

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "connection_options_dialog.h"
#include "funcs/keyed_load.h"
#include "main_window.h"
#include "range_box.h"
#include "table_options_dialog.h"

namespace tabrovia {

export_settings TForm4::settings() const {
    export_settings settings = table_options_;
    settings.range = range_->range();
    // The choice stands on the server page; a script is always made with its plain CREATE
    // TABLE. The items stand in the order of if_exists: Refuse, Replace, Append, Truncate, ...
    if (ui.rb_server->isChecked()) {
        settings.existing_table = static_cast<if_exists>(std::max(ui.if_exists->currentIndex(), 0));
        if (keyed_mode(settings.existing_table))
            settings.key = key_columns(ui.key_box->currentText().toStdString());
    }
    return settings;
}

void TForm4::show_replace_note() {
    ui.lbl_replace_note->setVisible(ui.if_exists->currentIndex() == static_cast<int>(if_exists::replace) &&
                                    !table_options_.atomic);
}

void TForm4::btn_table_optionsClick() {
    std::vector<std::string> fields;
    for (const field_row& row : field_rows_.rows)
        fields.push_back(row.name);
    table_options_dialog dialog(this, table_options_, fields);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const export_settings before = table_options_;
    table_options_ = dialog.chosen(table_options_);
    remembered_.remember_table_options(table_options_);
    // The field rows' names and the cells they are proposed from follow the new choices.
    if (before.names != table_options_.names || before.fill_merged != table_options_.fill_merged ||
        before.skip_hidden != table_options_.skip_hidden)
        range_changed();
}

void TForm4::btn_connection_optionsClick() {
    connection_options_dialog dialog(this, connection_, dialogs_, remembered_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.chosen() != connection_)
        ui.dblist->clear();  // the databases listed may not be those of the new way in
    connection_ = dialog.chosen();
    remembered_.remember_connection(connection_);
}

}  // namespace tabrovia
