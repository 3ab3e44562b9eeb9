#pragma once
// What the window keeps between runs, in Qt's per-user settings file (on Linux
// ~/.config/tabrovia/tabrovia.conf): the folder each file dialog last showed, the server page's
// host, port, user and database, and the choices of the Table Options and Connection Options
// dialogs. Never the password: a settings file is plain text that anything running as the user
// can read. Nor what becomes of an existing table: a remembered "Replace" would drop a table in
// a later run that never asked for it.

#include <QSettings>
#include <QString>

#include "engines/mysql/connection_options.h"
#include "funcs/export_settings.h"

namespace tabrovia {

// The server page's boxes as typed.
struct server_entry {
    QString host, port, user;
};

class remembered_settings {
public:
    remembered_settings();

    // The folder that the file dialog `dialog` ("workbook", "script", "ssl_ca", ...) showed
    // when a file was last chosen in it; empty when none was.
    QString folder(const QString& dialog) const;
    // Keeps the folder of `chosen`, a file just chosen in `dialog`.
    void remember_folder(const QString& dialog, const QString& chosen);

    // The entries remembered; what was never remembered stays as in `defaults`.
    server_entry server(const server_entry& defaults) const;
    void remember_server(const server_entry& entry);
    QString database() const;
    void remember_database(const QString& name);

    // The Connection Options dialog's choices; the command line's defaults where none are kept
    // or a kept one is not valid.
    connection_options connection() const;
    void remember_connection(const connection_options& options);

    // The Table Options dialog's choices over `base`: engine, added id column, all or nothing,
    // rows per INSERT, empty text cells as NULL, error cells and formulas without a value. A
    // field made the key belongs to one sheet's field rows and is not kept.
    export_settings table_options(export_settings base) const;
    void remember_table_options(const export_settings& options);

private:
    QSettings store_;
};

}  // namespace tabrovia
