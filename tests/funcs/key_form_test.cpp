// Key values compared as the server compares them in a unique index, case by case: each case
// was measured on the private server (the same values into a PRIMARY KEY of the type, in the
// transfer's session), and where the server is there the measurement is taken again. The
// utf8mb4_general_ci weights are held against the server's WEIGHT_STRING on a sample.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "funcs/collation_key.h"
#include "funcs/key_form.h"
#include "funcs/transfer_session.h"
#include "test_server.h"

namespace tabrovia {
namespace {

struct key_case {
    const char* type;
    const char* length;
    const char* first;   // SQL values as the INSERTs write them
    const char* second;
    bool same;           // the server refuses the second as a duplicate of the first
};

const key_case cases[] = {
    {"VARCHAR", "20", "'abc'", "'ABC'", true},
    {"VARCHAR", "20", "'abc'", "'abc '", true},        // PAD SPACE
    {"VARCHAR", "20", "'abc'", "'abc\t'", false},      // a tab is no space
    {"VARCHAR", "20", "'abc'", "'abc\\0'", false},
    {"VARCHAR", "20", "'resume'", "'r\xC3\xA9sum\xC3\xA9'", true},
    {"VARCHAR", "20", "'strasse'", "'stra\xC3\x9F" "e'", false},  // ß weighs as one S
    {"VARCHAR", "20", "'strase'", "'stra\xC3\x9F" "e'", true},
    {"VARCHAR", "20", "'\xF0\x9F\x98\x80'", "'\xF0\x9F\x98\x81'", true},  // beyond the BMP
    {"CHAR", "10", "'\xC3\x85'", "'a'", true},
    {"CHAR", "10", "'\xD0\xB4\xE4\xB8\x80'", "'\xD0\x94\xE4\xB8\x80'", true},
    {"CHAR", "10", "'\xD0\xB4\xE4\xB8\x80'", "'\xD0\xB4\xE4\xB8\x81'", false},
    {"INT", "11", "1", "'1'", true},
    {"INT", "11", "1", "' 1'", true},
    {"INT", "11", "-0", "0", true},
    {"INT", "11", "2", "3", false},
    {"BIGINT", "", "9223372036854775807", "'9223372036854775807'", true},
    {"BIGINT", "", "9223372036854775806", "9223372036854775807", false},
    {"DOUBLE", "", "1e16", "10000000000000001", true},
    {"DOUBLE", "", "0.1", "'0.1000000000000000055511'", true},
    {"DOUBLE", "", "1", "1.0000001", false},
    {"FLOAT", "", "16777216", "16777217", true},
    {"FLOAT", "", "16777216", "16777218", false},
    {"FLOAT", "", "1.5", "'1.50000001'", true},
    {"DECIMAL", "10,2", "1.5", "'1.50'", true},
    {"DECIMAL", "10,2", "1.5", "1.51", false},
    {"DECIMAL", "30,0", "123456789012345678901234567890", "'123456789012345678901234567890'", true},
    {"DECIMAL", "30,0", "123456789012345678901234567890", "123456789012345678901234567891", false},
    {"DATE", "", "'2024-01-01'", "'2024-1-1'", true},
    {"DATE", "", "'2024-01-01'", "'20240101'", true},
    {"DATE", "", "'2024-01-01'", "'2024-01-02'", false},
    {"DATETIME", "", "'2024-01-01 10:00:00'", "'2024-01-01 10:00:00.000'", true},
    {"DATETIME", "", "'2024-01-01 10:00:00'", "'2024-01-01 10:00:01'", false},
    {"TIME", "", "'10:00:00'", "'10:00'", true},
    {"TIME", "", "'34:00:00'", "'1 10:00:00'", true},
    {"TIME", "", "'10:00:00'", "'-10:00:00'", false},
    {"YEAR", "", "2024", "'2024'", true},
    {"YEAR", "", "2024", "'24'", true},
    {"YEAR", "", "1999", "'99'", true},
    {"YEAR", "", "2000", "'0'", true},
    {"YEAR", "", "2000", "0", false},
};

std::string case_name(const key_case& c) {
    return std::string(c.type) + "(" + c.length + ") " + c.first + " / " + c.second;
}

TEST(key_form, holds_values_equal_as_the_server_does) {
    std::string first, second;
    for (const key_case& c : cases) {
        SCOPED_TRACE(case_name(c));
        const key_form form(field_row{"k", c.type, c.length});
        form.of(first, c.first);
        form.of(second, c.second);
        EXPECT_EQ(first == second, c.same);
    }
}

// The measurements again, on the server that is there.
class key_form_server : public server_test {};

TEST_F(key_form_server, the_server_refuses_the_same_duplicates) {
    scratch_database db(server());
    mysql_connection con;
    server().connect(con);
    con.set_database(db.name());
    con.exec_sql(transfer_session);
    for (const key_case& c : cases) {
        SCOPED_TRACE(case_name(c));
        const std::string type =
            std::string(c.type) + (*c.length ? "(" + std::string(c.length) + ")" : "");
        con.exec_sql("DROP TABLE IF EXISTS k");
        con.exec_sql("CREATE TABLE k (v " + type + " PRIMARY KEY) DEFAULT CHARSET=utf8mb4");
        con.exec_sql(std::string("INSERT INTO k VALUES (") + c.first + ")");
        bool duplicate = false;
        try {
            con.exec_sql(std::string("INSERT INTO k VALUES (") + c.second + ")");
        } catch (const mysql_failure& e) {
            ASSERT_EQ(e.code, 1062u) << e.what();  // ER_DUP_ENTRY, not a refused value
            duplicate = true;
        }
        EXPECT_EQ(duplicate, c.same);
    }
}

// The generated weights against the server's, every 97th character of every plane.
TEST_F(key_form_server, general_ci_weights_are_the_servers) {
    const auto rows = query_database(
        server(), "mysql",
        "SELECT seq, HEX(WEIGHT_STRING(CONVERT(CHAR(seq USING utf32) USING utf8mb4) COLLATE "
        "utf8mb4_general_ci)) FROM seq_0_to_1114111_step_97 WHERE seq NOT BETWEEN 55296 AND "
        "57343");
    ASSERT_GT(rows.size(), 11000u);
    for (const auto& row : rows) {
        const char32_t c = static_cast<char32_t>(std::stoul(row.at(0)));
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", general_ci_weight(c));
        EXPECT_EQ(hex, row.at(1)) << "U+" << row.at(0);
    }
}

}  // namespace
}  // namespace tabrovia
