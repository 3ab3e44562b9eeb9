// A dump file of hostile cells loaded by the stock mariadb client, as a user loads a script:
// every value must read back equal to its cell, and nothing but the new table may change,
// whatever sql_mode the server starts its sessions with. The server's global mode is changed
// for the test and restored after it (and so is its time zone), so this test runs alone
// (RUN_SERIAL).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "funcs/sql_dump_file.h"
#include "funcs/statement_texts.h"
#include "test_files.h"
#include "test_server.h"

namespace tabrovia {
namespace {

using rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> hostile_cells = {
    "it's",
    "C:\\temp\\new",
    "\\'); DROP TABLE victim; -- ",
    "'); DROP TABLE victim; -- ",
    "ends in a backslash\\",
    "\"double\" and `back` quotes",
    std::string("nul\0inside", 10),
    "cr\ronly",
    "lf\nonly",
    "windows\r\nline\r\nbreaks\r\n",
    "ctrl-z \x1a here",
    "-- not a comment",
    "/* not a comment",
    "*/ nor this; ",
    "emoji \xF0\x9F\x98\x80 and umlauts \xC3\xA4\xC3\xB6\xC3\xBC",
    "\\r\\n\\0 as text",
};

// Sets a global variable of the server (`value` as SQL writes it) for the sessions started
// after it, and restores the old value at the end.
class global_variable {
public:
    global_variable(const scratch_database& db, const std::string& name, const std::string& value)
        : db_(db), name_(name) {
        old_ = db_.query("SELECT @@GLOBAL." + name_).at(0).at(0);
        db_.execute("SET GLOBAL " + name_ + "=" + value);
    }
    ~global_variable() { db_.execute("SET GLOBAL " + name_ + "='" + old_ + "'"); }
    global_variable(const global_variable&) = delete;
    global_variable& operator=(const global_variable&) = delete;

private:
    const scratch_database& db_;
    std::string name_;
    std::string old_;
};

void write_hostile_dump(const std::string& path) {
    sql_dump_file file(path);
    file.append(create_table_text(
        "hostile", "", FieldGrid{{{"n", "VARCHAR", "10"}, {"cell", "VARCHAR", "255"}}}));
    // Each value as a text field's: quoted and escaped.
    const auto quoted = [](std::string_view text) {
        std::string value = "'";
        append_escaped(value, text);
        return value + "'";
    };
    std::string insert;
    for (std::size_t i = 0; i < hostile_cells.size(); ++i) {
        begin_insert(insert, "hostile");
        append_insert_value(insert, quoted(std::to_string(i)), true);
        append_insert_value(insert, quoted(hostile_cells[i]), false);
        end_insert(insert);
        file.append(insert);
    }
    file.close();
}

class dump_load : public server_test {};

TEST_F(dump_load, hostile_cells_read_back_equal_under_every_sql_mode) {
    test::temp_dir dir;
    const std::string script = dir.file("hostile.SQL");
    write_hostile_dump(script);
    rows expected;
    for (std::size_t i = 0; i < hostile_cells.size(); ++i)
        expected.push_back({std::to_string(i), hostile_cells[i]});

    for (const std::string mode : {"'NO_BACKSLASH_ESCAPES,ANSI_QUOTES,STRICT_TRANS_TABLES'",
                                   "DEFAULT"}) {
        SCOPED_TRACE(mode);
        scratch_database db(server());
        db.execute("CREATE TABLE victim (v INT)");
        db.execute("INSERT INTO victim VALUES (42)");
        {
            const global_variable setting(db, "sql_mode", mode);
            EXPECT_EQ(load_with_client(server(), db.name(), script), 0);
        }
        EXPECT_EQ(db.query("SELECT n, cell FROM hostile ORDER BY CAST(n AS UNSIGNED)"), expected);
        EXPECT_EQ(db.query("SELECT v FROM victim"), (rows{{"42"}}));
        EXPECT_EQ(db.query("SELECT table_name FROM information_schema.tables WHERE "
                           "table_schema = DATABASE() ORDER BY table_name"),
                  (rows{{"hostile"}, {"victim"}}));
    }
}

// A script loaded into a server whose sessions start lax and two hours east of UTC, where
// 1970-01-01 00:00:01 would be stored as zeros and 0e999999999 in an INT as 2147483647: its
// preamble's session stores the first as it is and refuses the second.
TEST_F(dump_load, a_lax_server_east_of_utc_stores_no_changed_value) {
    test::temp_dir dir;
    const auto write_dump = [&](const std::string& name, const std::string& row) {
        const std::string path = dir.file(name);
        sql_dump_file file(path);
        file.append(create_table_text(
            "t", "", FieldGrid{{{"ts", "TIMESTAMP", ""}, {"i", "INT", "11"}}}));
        file.append("insert into `t` values(" + row + " );");
        file.close();
        return path;
    };
    const std::string first_second = write_dump("first.SQL", "'1970-01-01 00:00:01',1");
    const std::string out_of_range = write_dump("range.SQL", "'1970-01-01 00:00:02','0e999999999'");
    scratch_database db(server());
    {
        const global_variable mode(db, "sql_mode", "''");
        const global_variable zone(db, "time_zone", "'+02:00'");
        EXPECT_EQ(load_with_client(server(), db.name(), first_second), 0);
        EXPECT_EQ(db.query("SET STATEMENT time_zone = '+00:00' FOR SELECT ts, i FROM t"),
                  (rows{{"1970-01-01 00:00:01", "1"}}));
        db.execute("DROP TABLE t");
        EXPECT_NE(load_with_client(server(), db.name(), out_of_range), 0);
        EXPECT_TRUE(db.query("SELECT * FROM t").empty());
    }
}

}  // namespace
}  // namespace tabrovia
