#include "mysql_connection.h"

#include <errmsg.h>
#include <mysql.h>

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "option_files.h"
#include "unreachable_reason.h"

namespace tabrovia {

namespace {

struct mysql_closer {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
using mysql_handle = std::unique_ptr<MYSQL, mysql_closer>;

struct result_freer {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using result_handle = std::unique_ptr<MYSQL_RES, result_freer>;

constexpr unsigned int connect_timeout_seconds = 15;

[[noreturn]] void fail_on(MYSQL* m) { throw mysql_failure(mysql_error(m), mysql_errno(m)); }

// The authentication methods allowed on a connection that may go unencrypted: every one
// that keeps the password off the wire. mysql_clear_password and dialog (PAM) send it as it
// is, so a server that switches to them would read it, and so would anyone on the way.
constexpr const char* sealed_password_methods =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password,"
    "auth_gssapi_client";

bool requires_tls(ssl_mode mode) { return mode != ssl_mode::disabled && mode != ssl_mode::preferred; }

void set_text_option(MYSQL* m, mysql_option option, const std::string& value) {
    if (!value.empty()) mysql_optionsv(m, option, value.c_str());
}

// TLS as the mode asks. Encryption is tried whenever the server offers it, unless DISABLED;
// REQUIRED and the VERIFY modes refuse a server without it.
void set_tls(MYSQL* m, const connection_options& options) {
    if (options.ssl == ssl_mode::disabled) return;
    set_text_option(m, MYSQL_OPT_SSL_CA, options.ssl_ca);
    set_text_option(m, MYSQL_OPT_SSL_CERT, options.ssl_cert);
    set_text_option(m, MYSQL_OPT_SSL_KEY, options.ssl_key);
    // Without a file of its own to use, the client library would not ask for TLS at all.
    m->options.use_ssl = 1;
    const my_bool on = 1;
    if (requires_tls(options.ssl)) mysql_optionsv(m, MYSQL_OPT_SSL_ENFORCE, &on);
    // The client library checks the chain against a CA file given to it; asked to verify the
    // server, it checks the host name too, against the system's CAs when none is given.
    const bool verify_chain = options.ssl == ssl_mode::verify_ca && options.ssl_ca.empty();
    if (verify_chain || options.ssl == ssl_mode::verify_identity)
        mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
}

// The statement texts escape quotes with backslashes. Under NO_BACKSLASH_ESCAPES a backslash
// is an ordinary character, so a cell text ending in a backslash would close its literal and
// the rest of the text would run as SQL. The mode is a comma-separated list: wrapping it in
// commas lets the whole word be replaced without touching a longer one or leaving a stray comma.
constexpr std::string_view clear_backslash_mode =
    "SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@SESSION.sql_mode, ','), "
    "',NO_BACKSLASH_ESCAPES,', ','))";

// Overwrites a secret in place before its memory is given back, so that it does not linger
// in freed heap blocks.
void wipe(char* p, std::size_t n) {
    volatile char* v = p;
    while (n--) *v++ = 0;
}

void wipe(std::string& s) {
    wipe(s.data(), s.size());
    s.clear();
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
    mysql_handle handle;

    MYSQL* require_open() const {
        if (!handle)
            throw std::runtime_error("The connection to the MySQL server is not open");
        return handle.get();
    }

    [[noreturn]] void fail() const { fail_on(handle.get()); }

    // Reads and drops the result set of the statement whose result was just read, if it has
    // one (SHOW, SELECT): it must be read before the next statement can be sent.
    void drop_result_set(MYSQL* m) const {
        if (mysql_field_count(m) == 0) return;
        result_handle result(mysql_store_result(m));
        if (!result) fail();
    }

    // Sends `text` and reads the results of its statements in turn, up to `count` of them
    // (all when `count` is 0), calling `done` after each; reads on to the last result, so
    // that the connection stays in step with the server.
    void run(std::string_view text, std::size_t count,
             const std::function<void(std::size_t)>& done) const {
        MYSQL* m = require_open();
        if (mysql_real_query(m, text.data(), text.size()) != 0) fail();
        for (std::size_t i = 0;; ++i) {
            drop_result_set(m);
            if (done && (count == 0 || i < count)) done(i);
            const int next = mysql_next_result(m);
            if (next < 0) break;
            if (next > 0) fail();
        }
    }

    std::vector<std::string> first_column(std::string_view query) const {
        MYSQL* m = require_open();
        if (mysql_real_query(m, query.data(), query.size()) != 0) fail();
        result_handle result(mysql_store_result(m));
        if (!result) fail();
        std::vector<std::string> names;
        names.reserve(mysql_num_rows(result.get()));
        while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
            const unsigned long* lengths = mysql_fetch_lengths(result.get());
            names.emplace_back(row[0] ? row[0] : "", row[0] ? lengths[0] : 0);
        }
        return names;
    }
};

mysql_connection::mysql_connection() : impl_(std::make_unique<impl>()) {}

mysql_connection::~mysql_connection() { wipe(impl_->password); }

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
    wipe(impl_->password);
    impl_->password = password;
    impl_->password_given = true;
    impl_->password_spent = false;
}

void mysql_connection::clear_password() {
    if (impl_->password_given) impl_->handle.reset();
    wipe(impl_->password);
    impl_->password_given = false;
    impl_->password_spent = false;
}

void mysql_connection::set_options(const connection_options& options) {
    if (options == impl_->options) return;
    impl_->handle.reset();
    impl_->options = options;
}

void mysql_connection::set_database(const std::string& name) {
    if (impl_->handle && mysql_select_db(impl_->handle.get(), name.c_str()) != 0) impl_->fail();
    impl_->database = name;
}

void mysql_connection::open() {
    if (impl_->handle) return;
    const connection_options& options = impl_->options;
    // The client library would take 0 for its default port and cut larger numbers to 16 bits,
    // reaching a server the user did not name. Left to the option files, 0 stands for "not
    // given".
    const bool port_from_files = options.read_option_files && impl_->port == 0;
    if (!port_from_files && (impl_->port < 1 || impl_->port > 65535))
        throw std::runtime_error("The port " + std::to_string(impl_->port) +
                                 " is not a TCP port (1 to 65535)");
    if (impl_->password_spent)
        throw std::runtime_error(
            "Enter the password again: it is not kept once a connection has used it");

    mysql_handle m(mysql_init(nullptr));
    if (!m) throw std::runtime_error("Not enough memory for a MySQL connection");
    mysql_options(m.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout_seconds);
    // Without these, a server that stops answering would keep the run waiting forever.
    mysql_options(m.get(), MYSQL_OPT_READ_TIMEOUT, &options.timeout_seconds);
    mysql_options(m.get(), MYSQL_OPT_WRITE_TIMEOUT, &options.timeout_seconds);
    // Texts travel as UTF-8 of any plane: utf8 (utf8mb3) would refuse emoji and other
    // characters beyond the Basic Multilingual Plane.
    mysql_options(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server named by host is reached by TCP at its port; without this the client library
    // would take "localhost" as its default Unix socket and silently ignore the port.
    const bool by_socket = !options.socket.empty();
    if (by_socket || !impl_->host.empty() || !options.read_option_files) {
        const unsigned int protocol = by_socket ? MYSQL_PROTOCOL_SOCKET : MYSQL_PROTOCOL_TCP;
        mysql_options(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
    }
    std::optional<option_files> files;
    if (options.read_option_files) {
        files.emplace(m.get(), options);
        // What neither the caller nor the files give: the MySQL tools' defaults, but root.
        mysql_optionsv(m.get(), MARIADB_OPT_USER, "root");
    }
    // No statement of ours reads client files; a hostile server must not either. Set again
    // once connected, since an option file may have turned it on.
    const unsigned int no_local_files = 0;
    mysql_options(m.get(), MYSQL_OPT_LOCAL_INFILE, &no_local_files);
    set_tls(m.get(), options);
    if (!requires_tls(options.ssl))
        mysql_optionsv(m.get(), MARIADB_OPT_RESTRICTED_AUTH, sealed_password_methods);

    const auto given = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    const char* password = impl_->password_given ? impl_->password.c_str() : nullptr;
    // Statements go to the server many to a round trip; each still takes effect on its own.
    const unsigned long flags = CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS;
    MYSQL* const connected = mysql_real_connect(
        m.get(), by_socket ? "localhost" : given(impl_->host), given(impl_->user), password,
        given(impl_->database), static_cast<unsigned int>(impl_->port), given(options.socket),
        flags);
    impl_->password_from_files = !impl_->password_given && m->options.password != nullptr;
    if (!connected) {
        if (mysql_errno(m.get()) == CR_PLUGIN_NOT_ALLOWED)
            throw mysql_failure(
                "The server asks for the password in clear text over a connection that may "
                "not be encrypted; it was not sent. Require TLS to allow that (ssl-mode "
                "REQUIRED). " + std::string(mysql_error(m.get())),
                CR_PLUGIN_NOT_ALLOWED);
        // The library says why a host is out of reach by a number alone.
        const unsigned int code = mysql_errno(m.get());
        const bool unreachable =
            code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST;
        // Only where the library was told TCP to this host and port, not left to option files.
        const bool tcp_as_given = !by_socket && (!impl_->host.empty() || !options.read_option_files);
        if (unreachable && tcp_as_given && impl_->port > 0) {
            const std::string reason = unreachable_reason(impl_->host, impl_->port);
            if (!reason.empty())
                throw mysql_failure(std::string(mysql_error(m.get())) + "; " + reason, code);
        }
        fail_on(m.get());
    }
    mysql_options(m.get(), MYSQL_OPT_LOCAL_INFILE, &no_local_files);

    // The client library keeps its own copies for an automatic reconnect, which is off: wipe
    // them.
    if (m->passwd) wipe(m->passwd, std::strlen(m->passwd));
    if (m->options.password) wipe(m->options.password, std::strlen(m->options.password));
    if (!impl_->password.empty()) {
        wipe(impl_->password);
        impl_->password_spent = true;
    }

    impl_->handle = std::move(m);
    try {
        impl_->run(clear_backslash_mode, 0, {});
    } catch (...) {
        impl_->handle.reset();
        throw;
    }
}

bool mysql_connection::connected() const { return impl_->handle != nullptr; }

bool mysql_connection::password_from_option_files() const { return impl_->password_from_files; }

std::string mysql_connection::where() const {
    MYSQL* m = impl_->require_open();
    const std::string_view info = mysql_get_host_info(m);
    if (info.ends_with("TCP/IP") && m->host)
        return std::string(m->host) + ":" + std::to_string(m->port);
    return m->unix_socket ? m->unix_socket : std::string(info);
}

std::string mysql_connection::tls_cipher() const {
    const char* cipher = mysql_get_ssl_cipher(impl_->require_open());
    return cipher ? cipher : "";
}

std::vector<std::string> mysql_connection::get_database_names() {
    return impl_->first_column("SHOW DATABASES");
}

std::vector<std::string> mysql_connection::get_table_names() {
    // SHOW TABLES lists the views with the tables.
    return impl_->first_column("SHOW TABLES");
}

std::vector<std::string> mysql_connection::first_column(std::string_view query) {
    return impl_->first_column(query);
}

void mysql_connection::exec_sql(std::string_view statement) { impl_->run(statement, 0, {}); }

void mysql_connection::exec_batch(std::string_view text, std::size_t count,
                                  const std::function<void(std::size_t)>& done) {
    impl_->run(text, count, done);
}

}  // namespace tabrovia
