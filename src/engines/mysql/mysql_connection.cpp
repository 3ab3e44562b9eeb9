#include "mysql_connection.h"

#include <mysql.h>

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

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
    // The password is wiped once a connection has used it; a later open needs it set again.
    bool password_spent = false;
    mysql_handle handle;

    MYSQL* require_open() const {
        if (!handle)
            throw std::runtime_error("The connection to the MySQL server is not open");
        return handle.get();
    }

    [[noreturn]] void fail() const { throw std::runtime_error(mysql_error(handle.get())); }

    void run(std::string_view statement) const {
        MYSQL* m = require_open();
        if (mysql_real_query(m, statement.data(), statement.size()) != 0) fail();
        // A statement that returns rows (SHOW, SELECT) must have its result read and freed
        // before the next statement can be sent.
        if (mysql_field_count(m) > 0) {
            result_handle result(mysql_store_result(m));
            if (!result) fail();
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
    if (impl_->password_spent || password != impl_->password) impl_->handle.reset();
    wipe(impl_->password);
    impl_->password = password;
    impl_->password_spent = false;
}

void mysql_connection::set_database(const std::string& name) {
    if (impl_->handle && mysql_select_db(impl_->handle.get(), name.c_str()) != 0) impl_->fail();
    impl_->database = name;
}

void mysql_connection::open() {
    if (impl_->handle) return;
    // The client library would take 0 for its default port and cut larger numbers to 16 bits,
    // reaching a server the user did not name.
    if (impl_->port < 1 || impl_->port > 65535)
        throw std::runtime_error("The port " + std::to_string(impl_->port) +
                                 " is not a TCP port (1 to 65535)");
    if (impl_->password_spent)
        throw std::runtime_error(
            "Enter the password again: it is not kept once a connection has used it");

    mysql_handle m(mysql_init(nullptr));
    if (!m) throw std::runtime_error("Not enough memory for a MySQL connection");
    mysql_options(m.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout_seconds);
    // Texts travel as UTF-8 of any plane: utf8 (utf8mb3) would refuse emoji and other
    // characters beyond the Basic Multilingual Plane.
    mysql_options(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The server is named by host and port; without this the client library would take
    // "localhost" as its default Unix socket and silently ignore the port.
    const unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(m.get(), MYSQL_OPT_PROTOCOL, &tcp);
    // No statement of ours reads client files; a hostile server must not either.
    const unsigned int no_local_files = 0;
    mysql_options(m.get(), MYSQL_OPT_LOCAL_INFILE, &no_local_files);

    const auto* db = impl_->database.empty() ? nullptr : impl_->database.c_str();
    const auto* host = impl_->host.empty() ? nullptr : impl_->host.c_str();
    if (!mysql_real_connect(m.get(), host, impl_->user.c_str(), impl_->password.c_str(), db,
                            static_cast<unsigned int>(impl_->port), nullptr, 0))
        throw std::runtime_error(mysql_error(m.get()));

    // The client library keeps its own copy for an automatic reconnect, which is off: wipe it.
    if (m->passwd) wipe(m->passwd, std::strlen(m->passwd));
    if (!impl_->password.empty()) {
        wipe(impl_->password);
        impl_->password_spent = true;
    }

    impl_->handle = std::move(m);
    try {
        impl_->run(clear_backslash_mode);
    } catch (...) {
        impl_->handle.reset();
        throw;
    }
}

bool mysql_connection::connected() const { return impl_->handle != nullptr; }

std::vector<std::string> mysql_connection::get_database_names() {
    return impl_->first_column("SHOW DATABASES");
}

std::vector<std::string> mysql_connection::get_table_names() {
    // SHOW TABLES lists the views with the tables.
    return impl_->first_column("SHOW TABLES");
}

void mysql_connection::exec_sql(std::string_view statement) { impl_->run(statement); }

}  // namespace tabrovia
