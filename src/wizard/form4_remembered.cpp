// What the main window shows of the settings kept between runs, and where its file dialogs
// start.

#include <QLabel>
#include <QLineEdit>

#include "main_window.h"

namespace tabrovia {

void TForm4::restore_remembered() {
    const server_entry entry = remembered_.server(
        {ui.edt_mysql_server->text(), ui.edt_mysql_port->text(), ui.edt_mysql_username->text()});
    ui.edt_mysql_server->setText(entry.host);
    ui.edt_mysql_port->setText(entry.port);
    ui.edt_mysql_username->setText(entry.user);
    connection_ = remembered_.connection();
    table_options_ = remembered_.table_options(table_options_);
}

// The workbook chosen now, so that the dialog shows it among its neighbours; else the folder
// a workbook was last chosen in.
QString TForm4::workbook_dialog_start() const {
    if (ui.filename->text() != QLatin1String("File Name ..."))
        return ui.filename->text();
    return remembered_.folder(QStringLiteral("workbook"));
}

// The script named for its table, in the folder a script was last saved in.
QString TForm4::script_dialog_offer() const {
    const QString name = QString::fromStdString(myfuns::spchar_filter(sql_table_name())) +
                         QStringLiteral(".SQL");
    const QString folder = remembered_.folder(QStringLiteral("script"));
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

void TForm4::remember_server() {
    remembered_.remember_server(
        {ui.edt_mysql_server->text(), ui.edt_mysql_port->text(), ui.edt_mysql_username->text()});
}

}  // namespace tabrovia
