#include "engines/mysql/mysql_connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
    // Two statements in one text are refused: nothing is batched.
    EXPECT_THAT(error_of([&] { con.exec_sql("CREATE TABLE t (a INT); DROP TABLE t"); }),
                HasSubstr("syntax"));
    EXPECT_TRUE(db.query("SHOW TABLES").empty());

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
        {"no server at the port", [](mysql_connection& c) { c.set_port(1); },
         "Can't connect"},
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

}  // namespace
}  // namespace tabrovia
