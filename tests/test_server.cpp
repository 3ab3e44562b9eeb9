/*
 * Connects tests to a database server named by environment variables and gives them databases of
 * their own to work in. The fixture reads the coordinates in SetUp and skips the test when they
 * are incomplete; a scratch database then creates its schema, runs statements and drops the schema
 * in its destructor. These helpers use the C client library directly and open a new connection for
 * each call, so session variables, temporary tables and open transactions don't carry over from
 * one call to the next.
 */
#include "test_server.h"

#include <mysql.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace tabrovia {

namespace {

// Lets unique_ptr close the handle on every way out, including the exceptions thrown below.
struct mysql_closer {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
struct result_freer {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

// A variable set to an empty text counts as unset.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::unique_ptr<MYSQL, mysql_closer> raw_connect(const test_server& s, const std::string& db) {
    std::unique_ptr<MYSQL, mysql_closer> m(mysql_init(nullptr));
    // The client library would take "localhost" to mean the Unix socket and ignore the port;
    // asking for TCP makes host and port count.
    const unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(m.get(), MYSQL_OPT_PROTOCOL, &tcp);
    mysql_options(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // An empty `db` is passed as null, which connects without choosing a database. The error text
    // is copied into the exception before the handle closes.
    if (!mysql_real_connect(m.get(), s.host.c_str(), s.user.c_str(), s.password.c_str(),
                            db.empty() ? nullptr : db.c_str(), static_cast<unsigned>(s.port),
                            nullptr, 0))
        throw std::runtime_error(std::string("test server: ") + mysql_error(m.get()));
    return m;
}

void raw_execute(MYSQL* m, const std::string& sql) {
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        throw std::runtime_error("test server: " + sql + ": " + mysql_error(m));
}

}  // namespace

std::optional<test_server> test_server::from_environment() {
    const char* host = env("TABROVIA_TEST_MYSQL_HOST");
    const char* port = env("TABROVIA_TEST_MYSQL_PORT");
    const char* user = env("TABROVIA_TEST_MYSQL_USER");
    // Read without env() because an empty password is valid; only a missing variable counts as not
    // set.
    const char* password = std::getenv("TABROVIA_TEST_MYSQL_PASSWORD");
    if (!host || !port || !user || !password) return std::nullopt;
    const char* socket = env("TABROVIA_TEST_MYSQL_SOCKET");
    const char* ssl_ca = env("TABROVIA_TEST_MYSQL_SSL_CA");
    return test_server{host, std::atoi(port), user, password, socket ? socket : "",
                       ssl_ca ? ssl_ca : ""};
}

void test_server::connect(mysql_connection& con) const {
    con.set_server(host);
    con.set_username(user);
    con.set_password(password);
    con.set_port(port);
    con.open();
}

// Keeps a reference, used again by the destructor, so `server` must outlive this object.
scratch_database::scratch_database(const test_server& server) : server_(server) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test programs apart, the counter the databases within one:
    // process 4242 gets tabrovia_test_4242_1, then tabrovia_test_4242_2.
    name_ = "tabrovia_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    auto m = raw_connect(server_, "");
    raw_execute(m.get(), "CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4");
}

scratch_database::~scratch_database() {
    // An exception leaving a destructor would end the program, so a server that has gone away must
    // not throw from here.
    try {
        auto m = raw_connect(server_, "");
        raw_execute(m.get(), "DROP DATABASE IF EXISTS `" + name_ + "`");
    } catch (const std::exception&) {
        // A database left behind goes with the server's data directory at the next start.
    }
}

std::vector<std::vector<std::string>> scratch_database::query(const std::string& sql) const {
    return query_database(server_, name_, sql);
}

std::vector<std::vector<std::string>> query_database(const test_server& server,
                                                     const std::string& database,
                                                     const std::string& sql) {
    auto m = raw_connect(server, database);
    raw_execute(m.get(), sql);
    // Null for a statement that yields no result set, such as an INSERT, which belongs in
    // execute(). A SELECT that finds nothing gives a result with no rows, and so an empty vector.
    std::unique_ptr<MYSQL_RES, result_freer> result(mysql_store_result(m.get()));
    if (!result) throw std::runtime_error("test server: " + sql + " returned no rows");
    const unsigned int columns = mysql_num_fields(result.get());
    std::vector<std::vector<std::string>> rows;
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        // Lengths belong to the row just fetched and must be asked for again each time. They keep
        // values with zero bytes whole, which reading up to a terminator would cut short.
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        auto& out = rows.emplace_back();
        for (unsigned int c = 0; c < columns; ++c)
            out.push_back(row[c] ? std::string(row[c], lengths[c]) : std::string("NULL"));
    }
    return rows;
}

void scratch_database::execute(const std::string& sql) const {
    auto m = raw_connect(server_, name_);
    raw_execute(m.get(), sql);
}

void server_test::SetUp() {
    server_ = test_server::from_environment();
    // GTEST_SKIP returns from SetUp and the test body is not run, so server() isn't called on an
    // empty optional.
    if (!server_)
        GTEST_SKIP() << "no test server: TABROVIA_TEST_MYSQL_HOST/PORT/USER/PASSWORD are unset "
                        "(make test sets them; or run scripts/test-server.sh run -- ctest ...)";
}

int load_with_client(const test_server& server, const std::string& database,
                     const std::string& script) {
    ::setenv("MYSQL_PWD", server.password.c_str(), 1);
    const std::string command = "LC_ALL=C LANG=C mariadb --no-defaults --protocol=tcp --host=" +
                                server.host + " --port=" + std::to_string(server.port) +
                                " --user=" + server.user + " " + database + " < '" + script +
                                "'";
    // The child inherits MYSQL_PWD, which keeps the password off the command line; it is unset
    // afterwards because setenv changes the whole test process.
    const int status = std::system(command.c_str());
    ::unsetenv("MYSQL_PWD");
    // system() returns a wait status, not the exit code. A client that exits with 1 gives 1; one
    // ended by a signal, or a shell that couldn't be started, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tabrovia
