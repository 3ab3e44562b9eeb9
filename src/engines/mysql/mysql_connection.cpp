#include "mysql_connection.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "connection_policy.h"
#include "bulk_statement.h"
#include "local_infile.h"
#include "option_files.h"
#include "secret_wipe.h"
#include "statement_round_trips.h"
#include "unreachable_reason.h"

namespace tabrovia {

namespace {

constexpr unsigned int connect_timeout_seconds = 15;

// The statement texts escape quotes with backslashes. Under NO_BACKSLASH_ESCAPES a backslash
// is an ordinary character, so a cell text ending in a backslash would close its literal and
// the rest of the text would run as SQL. The mode is a comma-separated list: wrapping it in
// commas lets the whole word be replaced without touching a longer one or leaving a stray comma.
constexpr std::string_view clear_backslash_mode =
    "SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@SESSION.sql_mode, ','), "
    "',NO_BACKSLASH_ESCAPES,', ','))";

// " (port from MYSQL_TCP_PORT)": what the environment chose, which the user may not see as
// the cause of a server out of reach.
std::string environment_note(const connection_target& target) {
    std::string note;
    if (!target.host_source.empty()) note = "host from " + target.host_source;
    if (!target.port_source.empty())
        note += (note.empty() ? "" : ", ") + std::string("port from ") + target.port_source;
    return note.empty() ? note : " (" + note + ")";
}

}  // namespace

struct mysql_connection::impl {
    std::string host;
    std::string user;
    std::string password;
    std::string database;
    int port = 3306;
    connection_options options;
    // Whether a password was set, rather than left to the option files.
    bool password_given = true;
    bool password_from_files = false;
    // The password is wiped once a connection has used it; a later open needs it set again.
    bool password_spent = false;
    // Loaded by the first open(); kept for the handles it makes.
    std::optional<mariadb_library> api;
    // Before the handle: the handle's local-infile handler points at it.
    local_infile_slot infile;
    mysql_handle handle;

    mysql_client require_open() const {
        if (!handle)
            throw std::runtime_error("The connection to the MySQL server is not open");
        return {*api, handle.get()};
    }

    [[noreturn]] void fail() const { fail_on(require_open()); }
};

mysql_connection::mysql_connection() : impl_(std::make_unique<impl>()) {}

mysql_connection::~mysql_connection() { wipe_secret(impl_->password); }

void mysql_connection::set_server(const std::string& host) {
    if (host == impl_->host) return;
    impl_->handle.reset();
    impl_->host = host;
}

void mysql_connection::set_port(int port) {
    if (port == impl_->port) return;
    impl_->handle.reset();
    impl_->port = port;
}

void mysql_connection::set_username(const std::string& user) {
    if (user == impl_->user) return;
    impl_->handle.reset();
    impl_->user = user;
}

void mysql_connection::set_password(const std::string& password) {
    // Once spent, the old password is unknown: a new one is taken as different, so that the
    // next open() really uses it.
    if (impl_->password_spent || !impl_->password_given || password != impl_->password)
        impl_->handle.reset();
    wipe_secret(impl_->password);
    impl_->password = password;
    impl_->password_given = true;
    impl_->password_spent = false;
}

void mysql_connection::clear_password() {
    if (impl_->password_given) impl_->handle.reset();
    wipe_secret(impl_->password);
    impl_->password_given = false;
    impl_->password_spent = false;
}

void mysql_connection::set_options(const connection_options& options) {
    if (options == impl_->options) return;
    impl_->handle.reset();
    impl_->options = options;
}

void mysql_connection::set_database(const std::string& name) {
    if (impl_->handle && impl_->api->select_db(impl_->handle.get(), name.c_str()) != 0)
        impl_->fail();
    impl_->database = name;
}

void mysql_connection::open() {
    if (impl_->handle) return;
    if (impl_->password_spent)
        throw std::runtime_error(
            "Enter the password again: it is not kept once a connection has used it");
    const connection_request request{impl_->host, impl_->port, impl_->user,
                                     impl_->password_given, impl_->options};
    client_option_values files;
    if (impl_->options.read_option_files)
        files = read_client_options(option_files_to_read(impl_->options));
    const wiped_at_exit files_password{files["password"]};
    connection_target target = settle_target(request, files);
    const wiped_at_exit target_password{target.file_password};
    const connection_options& options = target.options;

    if (!impl_->api) impl_->api.emplace();
    const mariadb_library& api = *impl_->api;
    mysql_handle m(api.init(nullptr), {&api});
    if (!m) throw std::runtime_error("Not enough memory for a MySQL connection");
    const mysql_client client{api, m.get()};
    // The client library waits for the server's greeting as long as for the connection
    // itself: a server that accepts and never answers is silent, and a shorter Timeout ends
    // that wait too.
    const unsigned int connect_timeout = std::min(connect_timeout_seconds, options.timeout_seconds);
    api.options(m.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout);
    // Without these, a server that stops answering would keep the run waiting forever.
    api.options(m.get(), MYSQL_OPT_READ_TIMEOUT, &options.timeout_seconds);
    api.options(m.get(), MYSQL_OPT_WRITE_TIMEOUT, &options.timeout_seconds);
    // Texts travel as UTF-8 of any plane: utf8 (utf8mb3) would refuse emoji and other
    // characters beyond the Basic Multilingual Plane.
    api.options(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Without this the client library would take "localhost" as its default Unix socket and
    // silently ignore the port.
    const unsigned int protocol = target.tcp ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
    api.options(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
    // No statement of ours reads client files, and a hostile server must not either: LOAD
    // DATA LOCAL is announced only for a run that streams its own rows that way, and the
    // handler serves those rows alone, never a file.
    install_local_infile_handler(client, impl_->infile);
    const unsigned int local_files = options.local_infile ? 1 : 0;
    api.options(m.get(), MYSQL_OPT_LOCAL_INFILE, &local_files);
    tls_check check;
    apply_tls_and_authentication(client, options, check);

    const auto given = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    const char* password = impl_->password_given ? impl_->password.c_str()
                           : target.password_from_files ? target.file_password.c_str()
                                                        : nullptr;
    // Statements go to the server many to a round trip; each still takes effect on its own.
    const unsigned long flags = CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS;
    MYSQL* const connected = api.real_connect(
        m.get(), target.tcp ? given(target.host) : "localhost", given(target.user), password,
        given(impl_->database), target.port, given(target.socket), flags);
    impl_->password_from_files = target.password_from_files;
    const std::string server =
        target.tcp ? (target.host.empty() ? "localhost" : target.host) + ":" +
                         std::to_string(target.port ? target.port : MYSQL_PORT)
                   : (target.socket.empty() ? "the local socket" : target.socket);
    if (!connected) {
        explain_tls_refusal(options, check, server);
        if (api.error_number(m.get()) == CR_PLUGIN_NOT_ALLOWED)
            throw mysql_failure(
                "The server asks for the password in clear text; it was not sent. That is "
                "allowed only over a connection that must be encrypted (ssl-mode REQUIRED "
                "or stronger) and with --enable-cleartext-plugin. " +
                    std::string(api.error(m.get())),
                CR_PLUGIN_NOT_ALLOWED);
        // The library says why a host is out of reach by a number alone.
        const unsigned int code = api.error_number(m.get());
        const bool unreachable =
            code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST;
        if (unreachable && target.tcp) {
            const std::string reason = unreachable_reason(
                target.host.empty() ? "localhost" : target.host,
                static_cast<int>(target.port ? target.port : MYSQL_PORT));
            if (!reason.empty())
                throw mysql_failure(std::string(api.error(m.get())) + "; " + reason +
                                        environment_note(target),
                                    code);
        }
        fail_on(client);
    }
    // The client library keeps its own copies for an automatic reconnect, which is off: wipe
    // them.
    if (m->passwd) wipe_secret(m->passwd, std::strlen(m->passwd));
    if (m->options.password) wipe_secret(m->options.password, std::strlen(m->options.password));
    if (!impl_->password.empty()) {
        wipe_secret(impl_->password);
        impl_->password_spent = true;
    }
    enforce_tls(client, options, server);

    impl_->handle = std::move(m);
    try {
        run_statements(impl_->require_open(), clear_backslash_mode, 0, {});
    } catch (...) {
        impl_->handle.reset();
        throw;
    }
}

bool mysql_connection::connected() const { return impl_->handle != nullptr; }

bool mysql_connection::password_from_option_files() const { return impl_->password_from_files; }

std::string mysql_connection::where() const {
    const mysql_client c = impl_->require_open();
    MYSQL* m = c.m;
    const std::string_view info = c.api.get_host_info(m);
    if (info.ends_with("TCP/IP") && m->host)
        return std::string(m->host) + ":" + std::to_string(m->port);
    return m->unix_socket ? m->unix_socket : std::string(info);
}

bool mysql_connection::over_socket() const {
    const mysql_client c = impl_->require_open();
    return !std::string_view(c.api.get_host_info(c.m)).ends_with("TCP/IP");
}

std::string mysql_connection::tls_cipher() const {
    const mysql_client c = impl_->require_open();
    const char* cipher = c.api.get_ssl_cipher(c.m);
    return cipher ? cipher : "";
}

std::vector<std::string> mysql_connection::get_database_names() {
    return first_column_of(impl_->require_open(), "SHOW DATABASES");
}

std::vector<std::string> mysql_connection::get_table_names() {
    // SHOW TABLES lists the views with the tables.
    return first_column_of(impl_->require_open(), "SHOW TABLES");
}

std::vector<std::string> mysql_connection::first_column(std::string_view query) {
    return first_column_of(impl_->require_open(), query);
}

std::vector<std::vector<std::optional<std::string>>> mysql_connection::rows(
    std::string_view query) {
    return tabrovia::rows_of(impl_->require_open(), query);
}

std::vector<std::pair<std::string, std::string>> mysql_connection::name_values(
    std::string_view text) {
    return name_values_of(impl_->require_open(), text);
}

bool mysql_connection::multi_statements() const {
    return (impl_->require_open().m->server_capabilities & CLIENT_MULTI_STATEMENTS) != 0;
}

void mysql_connection::exec_sql(std::string_view statement) {
    run_statements(impl_->require_open(), statement, 0, {});
}

load_outcome mysql_connection::load_local(std::string_view statement, local_rows& rows) {
    return tabrovia::load_local(impl_->require_open(), impl_->infile, statement, rows);
}

std::unique_ptr<bulk_statement> mysql_connection::prepare_bulk(std::string_view insert,
                                                               std::size_t columns) {
    return std::make_unique<bulk_statement>(impl_->require_open(), insert, columns);
}


void mysql_connection::exec_batch(std::string_view text, std::size_t count,
                                  const std::function<void(std::size_t)>& done) {
    run_statements(impl_->require_open(), text, count, done);
}

}  // namespace tabrovia
