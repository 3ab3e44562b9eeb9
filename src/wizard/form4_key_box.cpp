// Step 4's Key box: open for the modes that find rows by key, offering the primary and unique
// keys of the table that is there in the chosen database.

#include <QComboBox>
#include <algorithm>

#include "engines/mysql/mysql_connection.h"
#include "funcs/existing_table.h"
#include "funcs/myfuns.h"
#include "main_window.h"

namespace tabrovia {

void TForm4::fill_key_box() {
    const bool keyed = keyed_mode(static_cast<if_exists>(std::max(ui.if_exists->currentIndex(), 0)));
    ui.key_box->setEnabled(keyed);
    const QString database = ui.dblist->currentText();
    if (!keyed || !con1_.connected() || database.isEmpty())
        return;
    const QString typed = ui.key_box->currentText();
    ui.key_box->clear();
    if (const std::optional<existing_table> table = chosen_table())
        for (const table_key& key : table->unique_keys) {
            std::string columns;
            for (const std::string& column : key.columns)
                columns += (columns.empty() ? "" : ",") + column;
            ui.key_box->addItem(QString::fromStdString(columns));
        }
    // What the user typed stays; else the table's own key (the primary key first).
    ui.key_box->setEditText(!typed.isEmpty() || ui.key_box->count() == 0 ? typed : ui.key_box->itemText(0));
}

}  // namespace tabrovia
