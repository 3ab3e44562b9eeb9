/*
 * Reads and writes the user's choices through one QSettings store, under keys grouped as folders,
 * server, connection and table. Each remember_ method writes its values and then syncs, so they
 * reach the store at once instead of waiting for the object's end. The reading methods start from
 * defaults, or from settings the caller passes, and replace them with what is stored; the helpers
 * at the top turn away numbers out of range and unknown words. A key is spelled out separately
 * where it is written and where it is read, so the two must be changed together.
 */
#include "remembered_settings.h"

#include <QFileInfo>

#include "table_options_dialog.h"

namespace tabrovia {
namespace {

// Bounds as the command line's options have them; a hand-edited file may hold anything.
unsigned kept_timeout(const QVariant& value, unsigned fallback) {
    // A missing key gives an invalid QVariant, for which ok becomes false, so it ends in the
    // fallback just as unreadable text does. The range is 1 to 86400 seconds: 0 and 86401 both
    // give the fallback.
    bool ok = false;
    const uint seconds = value.toUInt(&ok);
    return ok && seconds >= 1 && seconds <= 24 * 3600 ? seconds : fallback;
}

// Unlike the timeout, 0 is accepted here and kept as it is.
int kept_rows_per_insert(const QVariant& value, int fallback) {
    bool ok = false;
    const int rows = value.toInt(&ok);
    return ok && rows >= 0 && rows <= max_rows_per_insert ? rows : fallback;
}

// Kept in the command line's words (--error-cells fail|null), read back only when one of them.
error_cells kept_error_cells(const QVariant& value, error_cells fallback) {
    const QString text = value.toString();
    if (text == QLatin1String("fail")) return error_cells::fail;
    if (text == QLatin1String("null")) return error_cells::null;
    return fallback;
}

// The reverse of kept_error_cells; the words must match the ones compared there, or a stored
// choice would be read back as the fallback.
QString error_cells_word(error_cells choice) {
    return choice == error_cells::null ? QStringLiteral("null") : QStringLiteral("fail");
}

}  // namespace

// With QSettings' usual fallbacks, a key the user's own settings lack may still be answered from
// system-wide settings of the same name.
remembered_settings::remembered_settings()
    : store_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tabrovia"),
             QStringLiteral("tabrovia")) {}

QString remembered_settings::folder(const QString& dialog) const {
    return store_.value(QStringLiteral("folders/") + dialog).toString();
}

void remembered_settings::remember_folder(const QString& dialog, const QString& chosen) {
    // Keeps the folder only: /home/ann/orders.xlsx is stored as /home/ann. The path must name a
    // file, since for a folder its parent would be stored.
    store_.setValue(QStringLiteral("folders/") + dialog, QFileInfo(chosen).absolutePath());
    store_.sync();
}

server_entry remembered_settings::server(const server_entry& defaults) const {
    // Filled by position, so the order must follow the members of server_entry. A default steps in
    // only for a key that is absent; a host remembered as empty comes back empty.
    return {store_.value(QStringLiteral("server/host"), defaults.host).toString(),
            store_.value(QStringLiteral("server/port"), defaults.port).toString(),
            store_.value(QStringLiteral("server/user"), defaults.user).toString()};
}

void remembered_settings::remember_server(const server_entry& entry) {
    store_.setValue(QStringLiteral("server/host"), entry.host);
    store_.setValue(QStringLiteral("server/port"), entry.port);
    store_.setValue(QStringLiteral("server/user"), entry.user);
    store_.sync();
}

QString remembered_settings::database() const {
    return store_.value(QStringLiteral("server/database")).toString();
}

void remembered_settings::remember_database(const QString& name) {
    // Shares the server group but is written apart from remember_server, so remembering another
    // host leaves the database name as it was.
    store_.setValue(QStringLiteral("server/database"), name);
    store_.sync();
}

connection_options remembered_settings::connection() const {
    connection_options options;
    // Has no value until parse_ssl_mode succeeds, so it may be read only inside the if; otherwise
    // options.ssl keeps its default.
    ssl_mode mode;
    if (parse_ssl_mode(store_.value(QStringLiteral("connection/ssl_mode")).toString().toStdString(), mode))
        options.ssl = mode;
    // Read unless the user said otherwise, as the command line reads them.
    options.read_option_files = store_.value(QStringLiteral("connection/read_option_files"), true).toBool();
    // The paths and the socket are taken as stored, with no check that such files exist; an absent
    // key gives an empty string.
    options.ssl_ca = store_.value(QStringLiteral("connection/ssl_ca")).toString().toStdString();
    options.ssl_cert = store_.value(QStringLiteral("connection/ssl_cert")).toString().toStdString();
    options.ssl_key = store_.value(QStringLiteral("connection/ssl_key")).toString().toStdString();
    options.socket = store_.value(QStringLiteral("connection/socket")).toString().toStdString();
    options.timeout_seconds =
        kept_timeout(store_.value(QStringLiteral("connection/timeout")), options.timeout_seconds);
    return options;
}

void remembered_settings::remember_connection(const connection_options& options) {
    // Stored by name, which parse_ssl_mode has to accept for the choice to survive until the next
    // run.
    store_.setValue(QStringLiteral("connection/ssl_mode"), QString::fromLatin1(ssl_mode_name(options.ssl)));
    store_.setValue(QStringLiteral("connection/read_option_files"), options.read_option_files);
    store_.setValue(QStringLiteral("connection/ssl_ca"), QString::fromStdString(options.ssl_ca));
    store_.setValue(QStringLiteral("connection/ssl_cert"), QString::fromStdString(options.ssl_cert));
    store_.setValue(QStringLiteral("connection/ssl_key"), QString::fromStdString(options.ssl_key));
    store_.setValue(QStringLiteral("connection/socket"), QString::fromStdString(options.socket));
    store_.setValue(QStringLiteral("connection/timeout"), options.timeout_seconds);
    store_.sync();
}

// Works on its own copy of the caller's settings, so a member not assigned here passes through
// unchanged.
export_settings remembered_settings::table_options(export_settings base) const {
    const QString engine = store_.value(QStringLiteral("table/engine")).toString();
    // An absent or unknown engine leaves the one in base; the id column below is treated the same
    // way.
    if (is_engine_name(engine))
        base.engine = engine.toStdString();
    const QString id_column = store_.value(QStringLiteral("table/id_column")).toString();
    if (is_id_column_name(id_column))
        base.id_column = id_column.toStdString();
    // The value in base serves only when the key is absent. Stored text reads as false when it is
    // empty, 0 or false, and as true otherwise.
    base.atomic = store_.value(QStringLiteral("table/atomic"), base.atomic).toBool();
    base.rows_per_insert =
        kept_rows_per_insert(store_.value(QStringLiteral("table/rows_per_insert")), base.rows_per_insert);
    base.empty_null = store_.value(QStringLiteral("table/empty_null"), base.empty_null).toBool();
    parse_load_method(store_.value(QStringLiteral("table/load_method")).toString().toStdString(),
                      base.load);
    // An absent key reads as empty text, which is neither fail nor null, so the choice in base
    // stays.
    base.errors = kept_error_cells(store_.value(QStringLiteral("table/error_cells")), base.errors);
    base.formulas = kept_error_cells(store_.value(QStringLiteral("table/formulas_without_value")),
                                     base.formulas);
    return base;
}

void remembered_settings::remember_table_options(const export_settings& options) {
    store_.setValue(QStringLiteral("table/engine"), QString::fromStdString(options.engine));
    store_.setValue(QStringLiteral("table/id_column"), QString::fromStdString(options.id_column));
    store_.setValue(QStringLiteral("table/atomic"), options.atomic);
    store_.setValue(QStringLiteral("table/rows_per_insert"), options.rows_per_insert);
    store_.setValue(QStringLiteral("table/empty_null"), options.empty_null);
    store_.setValue(QStringLiteral("table/load_method"), QString::fromUtf8(load_method_name(options.load)));
    store_.setValue(QStringLiteral("table/error_cells"), error_cells_word(options.errors));
    store_.setValue(QStringLiteral("table/formulas_without_value"), error_cells_word(options.formulas));
    store_.sync();
}

}  // namespace tabrovia
