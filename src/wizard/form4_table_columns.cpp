// The table that is there, beside the fields page's grid: for a mode that writes into it, a
// column after the field rows shows the table's column each field goes into and its type, and
// marks the fields that go into none, before the run would refuse them.

#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <exception>

#include "funcs/column_mapping.h"
#include "funcs/myfuns.h"
#include "funcs/statement_texts.h"
#include "main_window.h"
#include "while_window_waits.h"

namespace tabrovia {

namespace {

// The grid's columns of its own: Field Name, Field Type, Length.
constexpr int field_columns = 3;

}  // namespace

std::optional<existing_table> TForm4::chosen_table() {
    const std::string database = ui.dblist->currentText().toStdString();
    if (!con1_.connected() || database.empty()) return std::nullopt;
    const std::string table = myfuns::spchar_filter(sql_table_name());
    try {
        // A server slow to answer would otherwise freeze the window.
        return while_window_waits([this, database, table] {
            con1_.set_database(database);
            return read_existing_table(con1_, table);
        });
    } catch (const std::exception&) {
        // The run asks again and says what is wrong; what the window shows is only an offer.
        return std::nullopt;
    }
}

void TForm4::show_table_columns() {
    // A script is made for whatever table it is loaded into: only a transfer has one to show.
    const bool into =
        ui.rb_server->isChecked() &&
        into_existing(static_cast<if_exists>(std::max(ui.if_exists->currentIndex(), 0)));
    const std::optional<existing_table> table = into ? chosen_table() : std::nullopt;
    if (!table || table->view) {
        // The widths the user gave the grid's own columns stay.
        if (ui.grid->columnCount() == field_columns) return;
        ui.grid->setColumnCount(field_columns);
        ui.grid->setColumnWidth(0, 230);
        ui.grid->setColumnWidth(1, 110);
        ui.grid->setColumnWidth(2, 70);
        return;
    }
    const column_mapping mapping = match_columns(*table, column_names(edit_prefix(), field_rows_),
                                                 settings().skip_fields, chk_names());
    ui.grid->setColumnCount(field_columns + 1);
    ui.grid->setHorizontalHeaderItem(
        field_columns,
        new QTableWidgetItem(
            QStringLiteral("In Table `%1`").arg(QString::fromStdString(table->name))));
    // Room for the fourth column within the grid's width.
    ui.grid->setColumnWidth(0, 120);
    ui.grid->setColumnWidth(1, 90);
    ui.grid->setColumnWidth(2, 50);
    ui.grid->setColumnWidth(field_columns, 170);
    for (int r = 0; r < ui.grid->rowCount(); ++r) {
        const table_column* column = mapping.target(static_cast<std::size_t>(r));
        const QString text =
            column ? QString::fromStdString(quoted_name(column->name) + " " + column->type)
                   : QStringLiteral("(no such column)");
        ui.grid->setItem(r, field_columns, new QTableWidgetItem(text));
    }
}

}  // namespace tabrovia
