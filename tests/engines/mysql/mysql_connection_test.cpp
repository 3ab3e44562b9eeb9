#include "engines/mysql/mysql_connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "loopback_servers.h"
#include "test_files.h"
#include "test_server.h"

namespace tabrovia {
namespace {

using ::testing::HasSubstr;

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

using mysql_connection_test = server_test;

TEST_F(mysql_connection_test, lists_databases_tables_and_views) {
    scratch_database db(server());
    db.execute("CREATE TABLE orders (id INT)");
    db.execute("CREATE VIEW order_ids AS SELECT id FROM orders");

    mysql_connection con;
    server().connect(con);
    EXPECT_TRUE(con.connected());
    const auto databases = con.get_database_names();
    EXPECT_TRUE(contains(databases, "mysql"));
    EXPECT_TRUE(contains(databases, db.name()));

    con.set_database(db.name());
    auto tables = con.get_table_names();
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"order_ids", "orders"}));
}

TEST_F(mysql_connection_test, exec_sql_runs_each_statement_at_once) {
    scratch_database db(server());
    mysql_connection con;
    con.set_database(db.name());  // taken by the next open
    server().connect(con);

    con.exec_sql("CREATE TABLE t (a VARCHAR(20))");
    con.exec_sql("insert into t values('1' );");
    // A statement with a result set must not leave the connection out of step.
    con.exec_sql("SELECT * FROM t");
    con.exec_sql("insert into t values('2' );");
    EXPECT_EQ(db.query("SELECT a FROM t ORDER BY a"),
              (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
}

TEST_F(mysql_connection_test, failures_carry_the_servers_message) {
    scratch_database db(server());
    mysql_connection con;
    server().connect(con);
    con.set_database(db.name());

    EXPECT_THAT(error_of([&] { con.exec_sql("CREATE TABEL t (a INT)"); }),
                HasSubstr("You have an error in your SQL syntax"));
    // A text of several statements runs to its end, or to the first one refused.
    con.exec_sql("CREATE TABLE t (a INT); DROP TABLE t");
    EXPECT_TRUE(db.query("SHOW TABLES").empty());
    EXPECT_THAT(error_of([&] { con.exec_sql("CREATE TABLE t (a INT); DROP TABEL t; DROP TABLE t"); }),
                HasSubstr("syntax"));
    EXPECT_EQ(db.query("SHOW TABLES").size(), 1u);
    con.exec_sql("DROP TABLE t");

    // A database the server refuses leaves the current one as it was.
    EXPECT_THAT(error_of([&] { con.set_database("no_such_database"); }),
                HasSubstr("Unknown database 'no_such_database'"));
    EXPECT_TRUE(con.connected());
    con.exec_sql("CREATE TABLE t (a INT)");
    EXPECT_EQ(db.query("SHOW TABLES").size(), 1u);
}

TEST_F(mysql_connection_test, refused_connections_name_the_reason_never_the_password) {
    struct refused {
        const char* what;
        std::function<void(mysql_connection&)> set;
        const char* message;
    };
    const std::vector<refused> cases = {
        {"wrong password", [](mysql_connection& c) { c.set_password("wrong-secret-1"); },
         "Access denied for user"},
        {"missing database", [](mysql_connection& c) { c.set_database("no_such_database"); },
         "Unknown database 'no_such_database'"},
        // The client library's bare number, with the reason in words beside it.
        {"no server at the port", [](mysql_connection& c) { c.set_port(1); },
         "; nothing answers at "},
        {"port beyond 16 bits", [](mysql_connection& c) { c.set_port(65536 + 3306); },
         "The port 68842 is not a TCP port"},
        {"port 0", [](mysql_connection& c) { c.set_port(0); }, "is not a TCP port"},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.what);
        mysql_connection con;
        con.set_server(server().host);
        con.set_username(server().user);
        con.set_password(server().password);
        con.set_port(server().port);
        r.set(con);
        const std::string message = error_of([&] { con.open(); });
        EXPECT_THAT(message, HasSubstr(r.message));
        EXPECT_THAT(message, ::testing::Not(HasSubstr("wrong-secret-1")));
        EXPECT_THAT(message, ::testing::Not(HasSubstr(server().password)));
        EXPECT_FALSE(con.connected());
    }

    mysql_connection closed;
    EXPECT_THAT(error_of([&] { closed.get_database_names(); }), HasSubstr("not open"));
}

TEST_F(mysql_connection_test, a_changed_setting_closes_and_the_password_is_not_kept) {
    mysql_connection con;
    server().connect(con);

    // The same values leave the connection open.
    con.set_server(server().host);
    con.set_port(server().port);
    con.set_username(server().user);
    EXPECT_TRUE(con.connected());
    con.open();  // does nothing on an open connection
    EXPECT_TRUE(con.connected());

    // The password was wiped on connecting: reopening after a change needs it again.
    con.set_username("somebody_else");
    EXPECT_FALSE(con.connected());
    con.set_username(server().user);
    EXPECT_THAT(error_of([&] { con.open(); }), HasSubstr("password again"));

    con.set_password(server().password);
    con.open();
    EXPECT_TRUE(con.connected());
    // A password set again can't be compared with the wiped one: the connection reopens.
    con.set_password(server().password);
    EXPECT_FALSE(con.connected());
    con.open();
    EXPECT_TRUE(con.connected());
}

TEST_F(mysql_connection_test, utf8mb4_text_round_trips) {
    scratch_database db(server());
    mysql_connection con;
    server().connect(con);
    con.set_database(db.name());
    con.exec_sql("CREATE TABLE t (a VARCHAR(20)) DEFAULT CHARSET=utf8mb4");
    const std::string text = "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80";  // "grüß 😀"
    con.exec_sql("insert into t values('" + text + "' );");
    EXPECT_EQ(db.query("SELECT a, HEX(a) FROM t"),
              (std::vector<std::vector<std::string>>{{text, "6772C3BCC39F20F09F9880"}}));
}

// Adds NO_BACKSLASH_ESCAPES to the server's global sql_mode, at the start, in the middle or at
// the end of its list, for the connections made while it lives; restores the mode after. The
// server's other modes stay, so that tests running beside this one see no other change.
class global_mode_with_no_backslash_escapes {
public:
    enum place { first, middle, last };

    global_mode_with_no_backslash_escapes(const scratch_database& db, place where) : db_(db) {
        saved_ = db_.query("SELECT @@GLOBAL.sql_mode").at(0).at(0);
        const std::string flag = "NO_BACKSLASH_ESCAPES";
        const auto comma = saved_.find(',');
        std::string mode = where == first ? flag + "," + saved_
                         : where == last  ? saved_ + "," + flag
                                          : saved_.substr(0, comma) + "," + flag + "," +
                                                saved_.substr(comma + 1);
        db_.execute("SET GLOBAL sql_mode = '" + mode + "'");
    }
    ~global_mode_with_no_backslash_escapes() {
        db_.execute("SET GLOBAL sql_mode = '" + saved_ + "'");
    }
    const std::string& saved() const { return saved_; }

private:
    const scratch_database& db_;
    std::string saved_;
};

TEST_F(mysql_connection_test, session_never_runs_without_backslash_escapes) {
    scratch_database db(server());
    db.execute("CREATE TABLE t (a VARCHAR(40))");
    using global_mode = global_mode_with_no_backslash_escapes;
    for (const auto where : {global_mode::first, global_mode::middle, global_mode::last}) {
        SCOPED_TRACE(where);
        global_mode mode(db, where);
        ASSERT_NE(mode.saved().find(','), std::string::npos) << "the server needs two modes";
        mysql_connection con;
        con.set_database(db.name());
        server().connect(con);
        con.exec_sql("DROP TABLE IF EXISTS m");
        con.exec_sql("CREATE TABLE m AS SELECT @@SESSION.sql_mode AS mode");
        EXPECT_EQ(db.query("SELECT mode FROM m").at(0).at(0), mode.saved());

        // Under that mode this text would end its literal after the backslash and the rest
        // would run as SQL; here it is one value.
        con.exec_sql("DELETE FROM t");
        con.exec_sql("insert into t values('x\\\\\\'' );");
        con.exec_sql("insert into t values('it\\'s' );");
        EXPECT_EQ(db.query("SELECT a FROM t ORDER BY a"),
                  (std::vector<std::vector<std::string>>{{"it's"}, {"x\\'"}}));
    }
}

TEST_F(mysql_connection_test, a_batch_reports_each_statement_and_stops_at_a_refused_one) {
    scratch_database db(server());
    mysql_connection con;
    con.set_database(db.name());
    server().connect(con);
    con.exec_sql("CREATE TABLE t (a VARCHAR(3))");
    con.exec_sql("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");

    std::vector<std::size_t> done;
    const auto record = [&](std::size_t i) { done.push_back(i); };
    con.exec_batch("insert into t values('1');insert into t values('2');", 2, record);
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1}));

    done.clear();
    const std::string refused = error_of([&] {
        con.exec_batch("insert into t values('3');insert into t values('four');"
                       "insert into t values('5');",
                       3, record);
    });
    EXPECT_THAT(refused, HasSubstr("Data too long"));
    EXPECT_EQ(done, (std::vector<std::size_t>{0}));
    EXPECT_EQ(db.query("SELECT a FROM t ORDER BY a"),
              (std::vector<std::vector<std::string>>{{"1"}, {"2"}, {"3"}}));
    // The connection is in step for the next statement.
    con.exec_sql("insert into t values('6')");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM t").at(0).at(0), "4");
}

// Opens a connection to the test server with `options`, returning the error or "" and, when
// open, the TLS cipher in `cipher`.
std::string open_with(const test_server& s, const connection_options& options,
                      std::string& cipher) {
    mysql_connection con;
    con.set_server(s.host);
    con.set_port(s.port);
    con.set_username(s.user);
    con.set_password(s.password);
    con.set_options(options);
    cipher.clear();
    const std::string error = error_of([&] { con.open(); });
    if (con.connected()) cipher = con.tls_cipher();
    return error == "(no error)" ? "" : error;
}

TEST_F(mysql_connection_test, tls_as_the_mode_asks) {
    if (server().ssl_ca.empty()) GTEST_SKIP() << "the test server names no CA (TABROVIA_TEST_MYSQL_SSL_CA)";
    test::temp_dir dir;
    // A CA of its own, which did not sign the server's certificate.
    const std::string other_ca = dir.file("other-ca.pem");
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=other "
                           "-keyout " + dir.file("other-key.pem") + " -out " + other_ca +
                           " >/dev/null 2>&1").c_str()),
              0);
    struct tls_case {
        ssl_mode mode;
        std::string ca;
        bool encrypted;
        const char* error;  // empty when it connects
    };
    const std::string ca = server().ssl_ca;
    const std::vector<tls_case> cases = {
        {ssl_mode::disabled, "", false, ""},
        {ssl_mode::preferred, "", true, ""},
        {ssl_mode::required, "", true, ""},
        {ssl_mode::verify_ca, ca, true, ""},
        {ssl_mode::verify_identity, ca, true, ""},
        {ssl_mode::verify_ca, other_ca, false, "TLS/SSL error"},
        {ssl_mode::verify_identity, other_ca, false, "TLS/SSL error"},
        // Without a CA of its own the system's are asked, and none of them signed it.
        {ssl_mode::verify_ca, "", false, "TLS/SSL error"},
    };
    for (const tls_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(c.ca);
        connection_options options;
        options.ssl = c.mode;
        options.ssl_ca = c.ca;
        std::string cipher;
        const std::string error = open_with(server(), options, cipher);
        if (*c.error) {
            EXPECT_THAT(error, HasSubstr(c.error));
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(!cipher.empty(), c.encrypted) << cipher;
        }
    }
}

TEST_F(mysql_connection_test, option_files_and_the_socket_fill_in_what_is_not_given) {
    scratch_database db(server());
    db.execute("CREATE TABLE t (a VARCHAR(200))");
    test::temp_dir home;
    // The [client] group of ~/.my.cnf, as the MySQL tools read it; LOCAL INFILE stays off
    // whatever it says.
    std::ofstream(home.file(".my.cnf"))
        << "[client]\nhost=" << server().host << "\nport=" << server().port
        << "\nuser=" << server().user << "\npassword=" << server().password
        << "\nlocal-infile=1\n";
    const char* saved_home = std::getenv("HOME");
    const std::string saved = saved_home ? saved_home : "";
    ::setenv("HOME", home.file("").c_str(), 1);

    mysql_connection con;
    connection_options options;
    options.read_option_files = true;
    con.set_port(0);
    con.clear_password();
    con.set_options(options);
    con.set_database(db.name());
    const std::string error = error_of([&] { con.open(); });
    if (saved_home) ::setenv("HOME", saved.c_str(), 1); else ::unsetenv("HOME");
    ASSERT_EQ(error, "(no error)");
    EXPECT_TRUE(con.password_from_option_files());
    EXPECT_EQ(con.where(), server().host + ":" + std::to_string(server().port));
    std::ofstream(home.file("secret.txt")) << "secret\n";
    EXPECT_THAT(error_of([&] {
                    con.exec_sql("LOAD DATA LOCAL INFILE '" + home.file("secret.txt") +
                                 "' INTO TABLE t");
                }),
                ::testing::Not(HasSubstr("(no error)")));
    EXPECT_TRUE(db.query("SELECT * FROM t").empty());

    if (server().socket.empty()) return;
    mysql_connection local;
    options.read_option_files = false;
    options.socket = server().socket;
    local.set_options(options);
    local.set_username(server().user);
    local.set_password(server().password);
    local.open();
    EXPECT_EQ(local.where(), server().socket);
}

// HOME pointed at a folder of the test's own for as long as it lives, so that ~/.my.cnf is
// one the test wrote.
class home_folder {
public:
    explicit home_folder(const std::string& my_cnf) {
        std::ofstream(dir_.file(".my.cnf")) << my_cnf;
        if (const char* home = std::getenv("HOME")) saved_ = home;
        ::setenv("HOME", dir_.file("").c_str(), 1);
    }
    ~home_folder() {
        if (saved_) ::setenv("HOME", saved_->c_str(), 1); else ::unsetenv("HOME");
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    test::temp_dir dir_;
    std::optional<std::string> saved_;
};

// Everything an option file could say to weaken TLS or let a clear-text password out.
constexpr const char* weakening_my_cnf =
    "[client]\nssl-verify-server-cert=0\nskip-ssl\nssl=0\nssl-mode=DISABLED\n"
    "restricted-auth=mysql_clear_password,mysql_native_password\nenable-cleartext-plugin\n"
    "default-auth=mysql_clear_password\n";

// A server that offers no TLS and asks for the password in clear text gets no password in
// any mode, whatever the option files say; where TLS is required it gets nothing at all,
// not even the login packet with the user name.
TEST(mysql_connection_tls_policy, a_server_without_tls_gets_no_password_in_any_mode) {
    const home_folder home(weakening_my_cnf);
    for (const ssl_mode mode : {ssl_mode::disabled, ssl_mode::preferred, ssl_mode::required,
                                ssl_mode::verify_ca, ssl_mode::verify_identity})
        for (const bool files : {false, true})
            for (const bool cleartext : {false, true}) {
                SCOPED_TRACE(ssl_mode_name(mode));
                SCOPED_TRACE(files ? "option files read" : "no option files");
                SCOPED_TRACE(cleartext ? "cleartext allowed" : "cleartext not allowed");
                test::clear_text_switch_server fake;
                mysql_connection con;
                con.set_server("127.0.0.1");
                con.set_port(fake.port());
                con.set_username("root");
                con.set_password("Clear-Secret-42");
                connection_options options;
                options.ssl = mode;
                options.read_option_files = files;
                options.cleartext_allowed = cleartext;
                if (mode == ssl_mode::verify_ca) options.ssl_ca = home.file(".my.cnf");
                con.set_options(options);
                const std::string error = error_of([&] { con.open(); });
                EXPECT_FALSE(con.connected());
                if (requires_tls(mode)) {
                    EXPECT_THAT(error, HasSubstr("does not offer TLS"));
                    EXPECT_THAT(error, HasSubstr(std::string("--ssl-mode ") + ssl_mode_name(mode)));
                    EXPECT_EQ(fake.login(), "");
                } else {
                    EXPECT_THAT(error, HasSubstr("in clear text"));
                    EXPECT_NE(fake.login(), "");
                }
                EXPECT_EQ(fake.login().find("Clear-Secret-42"), std::string::npos);
                EXPECT_EQ(fake.after_switch().find("Clear-Secret-42"), std::string::npos);
            }
}

// The command line's TLS settings stand against the option files': a wrong CA and every
// switch that would turn verification or TLS off are passed over.
TEST_F(mysql_connection_test, option_files_cannot_weaken_tls) {
    if (server().ssl_ca.empty()) GTEST_SKIP() << "the test server names no CA";
    const home_folder home(std::string(weakening_my_cnf) + "ssl-ca=" + "/nonexistent/ca.pem\n");
    mysql_connection con;
    con.set_server(server().host);
    con.set_port(server().port);
    con.set_username(server().user);
    con.set_password(server().password);
    connection_options options;
    options.read_option_files = true;
    options.ssl = ssl_mode::verify_identity;
    options.ssl_ca = server().ssl_ca;
    con.set_options(options);
    ASSERT_EQ(error_of([&] { con.open(); }), "(no error)");
    EXPECT_NE(con.tls_cipher(), "");
}

TEST_F(mysql_connection_test, a_server_that_stops_answering_ends_the_wait_within_the_timeout) {
    test::stalling_relay relay(server().host, server().port);
    mysql_connection con;
    con.set_server("127.0.0.1");
    con.set_port(relay.port());
    con.set_username(server().user);
    con.set_password(server().password);
    connection_options options;
    options.ssl = ssl_mode::disabled;
    options.timeout_seconds = 2;
    con.set_options(options);
    con.open();
    relay.stall();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(error_of([&] { con.exec_sql("SELECT 1"); }), HasSubstr("Lost connection"));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::seconds(10));
}

// A server that takes the connection and never greets is silent as well: the Timeout ends
// the wait for its greeting, not the library's own connect timeout of 15 s.
TEST(mysql_connection_timeout, a_server_that_never_greets_ends_the_wait_within_the_timeout) {
    const test::loopback_listener silent;  // the kernel accepts; nothing ever answers
    mysql_connection con;
    con.set_server("127.0.0.1");
    con.set_port(silent.port());
    con.set_username("root");
    connection_options options;
    options.ssl = ssl_mode::disabled;
    options.read_option_files = false;
    options.timeout_seconds = 2;
    con.set_options(options);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(error_of([&] { con.open(); }), "(no error)");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(con.connected());
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tabrovia
