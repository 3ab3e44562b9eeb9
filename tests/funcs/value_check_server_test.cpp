// The value check held against the private server in strict mode, type by type and boundary
// by boundary: a value the check lets through is stored as written and reads back equal; one
// it refuses, the server refuses or stores changed. A rule that disagrees with the server is
// the fault.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engines/date_serial.h"
#include "funcs/field_value.h"
#include "funcs/statement_texts.h"
#include "funcs/table_limits.h"
#include "funcs/value_check.h"
#include "test_server.h"

namespace tabrovia {
namespace {

// The cells point into the texts: literals, or the static strings of cases().
cell_value text(std::string_view t) { return cell_value::make_text(t); }
cell_value number(double n) { return cell_value::make_number(cell_kind::number, n); }
// The time arguments default to midnight, so date(2024, 5, 6) is a cell without a time of day, as
// a DATE field needs.
cell_value date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return cell_value::make_number(cell_kind::date,
                                   serial_from_civil({y, mo, d, h, mi, s}, date_system::d1900));
}

// One field definition, one cell and the verdict expected of both the check and the server. With a
// single `passes` for the two, a row cannot record a disagreement as correct.
struct value_case {
    const char* type;
    // Kept apart from the type, as a FieldGrid row holds it; empty where the type is written
    // without one.
    const char* length;
    cell_value value;
    bool passes;
};

std::vector<value_case> cases() {
    // Static because the returned cells only point at these characters: a local string would be
    // gone before the caller reads them. The two lengths stand on either side of TINYTEXT's 255
    // bytes.
    static const std::string chars_255(255, 'a'), chars_256(256, 'a');
    // An é takes two bytes in UTF-8, so this text is well under 255 by characters and one over by
    // bytes. It fails a check that counts characters for a TINYTEXT.
    static const std::string e_128 = [] {
        std::string e;
        for (int i = 0; i < 128; ++i) e += "\xC3\xA9";
        return e;
    }();
    // Five characters in 20 UTF-8 bytes, or 10 UTF-16 units. It fits VARCHAR(5) only if the length
    // is counted in whole characters.
    static const std::string five_emoji = "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                          "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
    // Some limits need working out. A DECIMAL without a length is DECIMAL(10,0), so ten nines pass
    // and 1e10 does not. DECIMAL(6,2) leaves four digits before the point: 1e3 passes, 1e4 is
    // refused. 9223372036854774784 is the last double below 2^63, and the next one is 2^63 itself,
    // already past BIGINT. A number in a TIME counts days: 1.5 is 36:00:00, while 35 is 840 hours,
    // past 838:59:59. The sum 0.1 + 0.2 is 0.30000000000000004, exact for a DOUBLE but not for two
    // decimals.
    return {
        {"VARCHAR", "5", text("abcde"), true},
        {"VARCHAR", "5", text("abcdef"), false},
        {"VARCHAR", "5", text(five_emoji), true},
        {"VARCHAR", "5", number(12345), true},
        {"VARCHAR", "5", number(123456), false},
        {"CHAR", "3", text("abc"), true},
        {"CHAR", "3", text("abcd"), false},
        {"CHAR", "3", text("ab "), false},
        {"TINYTEXT", "", text(chars_255), true},
        {"TINYTEXT", "", text(chars_256), false},
        {"TINYTEXT", "", text(e_128), false},  // 128 characters, 256 bytes
        {"TINYINT", "4", number(127), true},
        {"TINYINT", "4", number(128), false},
        {"TINYINT", "4", number(-128), true},
        {"TINYINT", "4", number(-129), false},
        {"TINYINT", "4", number(1.5), false},
        {"TINYINT", "4", text("12"), true},
        {"TINYINT", "4", text("1e2"), true},
        {"TINYINT", "4", text("12.5"), false},
        {"TINYINT", "4", text("12 apples"), false},
        {"TINYINT UNSIGNED", "", number(255), true},
        {"TINYINT UNSIGNED", "", number(256), false},
        {"TINYINT UNSIGNED", "", number(-1), false},
        {"INT", "11", number(2147483647), true},
        {"INT", "11", number(2147483648.0), false},
        {"INT", "11", number(-2147483648.0), true},
        {"INT", "11", number(12.5), false},
        {"INT", "11", number(1e20), false},
        {"BIGINT", "20", number(9223372036854774784.0), true},
        {"BIGINT", "20", number(9223372036854775808.0), false},
        {"BIGINT", "20", number(-9223372036854775808.0), true},
        {"BIGINT", "20", text("9223372036854775807"), true},
        {"BIGINT", "20", text("9223372036854775808"), false},
        {"BIGINT UNSIGNED", "", text("18446744073709551615"), true},
        {"BIGINT UNSIGNED", "", text("18446744073709551616"), false},
        {"DECIMAL", "", number(1234), true},
        {"DECIMAL", "", number(1234.56), false},
        {"DECIMAL", "", number(9999999999.0), true},
        {"DECIMAL", "", number(10000000000.0), false},
        {"DECIMAL", "6,2", number(9999.99), true},
        {"DECIMAL", "6,2", number(-9999.99), true},
        {"DECIMAL", "6,2", number(99999.99), false},
        {"DECIMAL", "6,2", number(1.005), false},
        {"DECIMAL", "6,2", number(0.1 + 0.2), false},
        {"DECIMAL", "6,2", text("12.30"), true},
        {"DECIMAL", "6,2", text("1e3"), true},
        {"DECIMAL", "6,2", text("1e4"), false},
        {"FLOAT", "", number(0.5), true},
        {"FLOAT", "", number(-16777216), true},
        {"FLOAT", "", number(1e39), false},
        {"DOUBLE", "", number(0.1 + 0.2), true},
        {"DOUBLE", "", number(DBL_MAX), true},
        {"DOUBLE", "", number(-DBL_MIN), true},
        {"DOUBLE", "", text("1e400"), false},
        {"DOUBLE", "", text("abc"), false},
        {"DATE", "", date(1000, 1, 1), true},
        {"DATE", "", date(999, 12, 31), true},
        {"DATE", "", date(9999, 12, 31), true},
        {"DATE", "", text("2024-02-29"), true},
        {"DATE", "", text("2023-02-29"), false},
        {"DATE", "", text("2023-02-28 10:00:00"), false},
        {"DATETIME", "", date(1000, 1, 1), true},
        {"DATETIME", "", date(9999, 12, 31, 23, 59, 59), true},
        {"DATETIME", "", number(2958465.9999999), true},
        {"DATETIME", "", text("2026-12-15 14:03:09"), true},
        {"DATETIME", "", text("2026-12-15 24:03:09"), false},
        {"TIMESTAMP", "", text("1970-01-01 00:00:01"), true},
        {"TIMESTAMP", "", text("1970-01-01 00:00:00"), false},
        {"TIMESTAMP", "", date(2038, 1, 19, 3, 14, 7), true},
        {"TIMESTAMP", "", date(2038, 1, 19, 3, 14, 8), false},
        {"TIME", "", number(1.5), true},
        {"TIME", "", number(-0.25), true},
        {"TIME", "", text("838:59:59"), true},
        {"TIME", "", text("-838:59:59"), true},
        {"TIME", "", text("839:00:00"), false},
        {"TIME", "", number(35), false},
        {"YEAR", "4", text("1901"), true},
        {"YEAR", "4", text("1900"), false},
        {"YEAR", "4", text("2155"), true},
        {"YEAR", "4", text("2156"), false},
        {"YEAR", "4", date(2024, 5, 6), true},
    };
}

// Adds nothing to the base fixture; it gives these tests their own suite name, and server() comes
// from the base.
class value_check_server : public server_test {};

// Given to both the checker and append_field_value, so a value is judged and written under the
// same format.
const locale_format iso;  // the default: ISO dates, a point

// Whether the server stores the value as written: the INSERT is taken and the stored value
// equals the written one (bytes for texts, values for numbers and dates). TIMESTAMP counts in
// UTC, as the check's limits do.
bool stored_as_written(const scratch_database& db, const std::string& table,
                       const std::string& value, bool is_text) {
    // A refusal by the server arrives as an exception and is one of the two expected answers, so
    // it becomes false instead of ending the test.
    try {
        // `value` goes in as it is because it is already SQL text, quoted where needed by
        // append_field_value. SET STATEMENT changes the time zone for this one statement, so the
        // SELECT below has to set it again.
        db.execute("SET STATEMENT time_zone='+00:00' FOR INSERT INTO `" + table +
                   "` VALUES (" + value + ")");
    } catch (const std::exception&) {
        return false;
    }
    // A plain = on texts follows the collation, which may ignore case or trailing blanks. HEX
    // shows the change: 'ab ' is 616220, but a CHAR gives back 6162. Other values compare by
    // value, so 1e3 equals a stored 1000.00.
    const std::string same = is_text ? "HEX(v) = HEX(" + value + ")" : "v = " + value;
    // Exactly one row holding 1 counts as success, so the table must contain nothing but the row
    // just inserted. A comparison that gives 0 or NULL yields false.
    return db.query("SET STATEMENT time_zone='+00:00' FOR SELECT " + same + " FROM `" + table +
                    "`") == std::vector<std::vector<std::string>>{{"1"}};
}

// Check and server are each compared with the expected verdict, not with each other, so a failure
// shows which of the two departs from the table.
TEST_F(value_check_server, what_the_check_lets_through_is_stored_as_written) {
    scratch_database db(server());
    // Outside strict mode the server adjusts a bad value and merely warns, so the verdicts below
    // would be about another mode. ASSERT stops the test before any case runs.
    ASSERT_NE(db.query("SELECT @@GLOBAL.sql_mode")[0][0].find("STRICT_TRANS_TABLES"),
              std::string::npos);
    int n = 0;
    value_checker checker(iso, false);
    for (const value_case& c : cases()) {
        // The column must be called v, the name stored_as_written puts in its SELECT. The same
        // grid feeds the CREATE TABLE and the check, so both judge one definition.
        FieldGrid grid{{{"v", c.type, c.length}}};
        // A new table for each case keeps earlier rows out of the one-row comparison.
        const std::string table = "t" + std::to_string(++n);
        db.execute(create_table_text(table, "", grid));
        const checked_field field = checked_fields(grid, "").front();
        const std::optional<value_problem> problem = checker.check(c.value, field);
        std::string value;
        const value_form form = form_of_field_type(c.type);
        // The value is written even when the check has refused it, since the server's answer to
        // refused values is tested too.
        append_field_value(value, c.value, form, false, iso);
        SCOPED_TRACE(std::string(c.type) + "(" + c.length + ") " + value +
                     (problem ? ": " + problem->text : ""));
        EXPECT_EQ(!problem, c.passes);
        const bool is_text = field.rule.family == field_family::characters ||
                             field.rule.family == field_family::bytes;
        EXPECT_EQ(stored_as_written(db, table, value, is_text), c.passes);
    }
}

// Whether the server makes the table of `create`.
bool made(const scratch_database& db, const std::string& create) {
    // A table that is made stays in the scratch database, so callers number their table names to
    // keep a clash from looking like a refusal.
    try {
        db.execute(create);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The definitions: what the check takes, the server makes; what it refuses, the server
// refuses.
TEST_F(value_check_server, the_table_the_check_takes_is_made) {
    scratch_database db(server());
    // 64 characters is the longest identifier the server takes; one more letter is added below for
    // the refused case.
    const std::string name_64(64, 'n');
    // The VARCHAR rows probe the 65535-byte row limit at four bytes a character. 16383 characters
    // take 65532 bytes, plus two for the length and one for the NULL flag: exactly 65535. One more
    // character, or a TINYINT beside it, goes over. Several rows carry the length inside the type
    // text, as in TEXT(100), and leave the length empty.
    const struct {
        FieldGrid grid;
        bool passes;
    } tables[] = {
        {{{{"v", "VARCHAR", "16383"}}}, true},
        {{{{"v", "VARCHAR", "16384"}}}, false},
        {{{{"v", "VARCHAR", "16383"}, {"w", "TINYINT", ""}}}, false},
        {{{{"v", "VARCHAR", "8000"}, {"w", "VARCHAR", "8000"}, {"x", "INT", ""}}}, true},
        {{{{"v", "CHAR", "255"}}}, true},
        {{{{"v", "CHAR", "256"}}}, false},
        {{{{name_64, "INT", ""}}}, true},
        {{{{name_64 + "n", "INT", ""}}}, false},
        {{{{"v", "BLAH", ""}}}, false},
        {{{{"v", "DECIMAL", "65,30"}}}, true},
        {{{{"v", "DECIMAL", "65,38"}}}, true},  // MariaDB's scale; a script keeps to MySQL's 30
        {{{{"v", "DECIMAL", "65,39"}}}, false},
        {{{{"v", "DECIMAL", "66,2"}}}, false},
        {{{{"v", "DECIMAL", "5,6"}}}, false},
        {{{{"v", "TEXT(100)", ""}}}, true},
        {{{{"v", "TINYTEXT(256)", ""}}}, false},
        {{{{"v", "MEDIUMTEXT(10)", ""}}}, false},
        {{{{"v", "BOOL(1)", ""}}}, false},
        {{{{"v", "INT", "255"}}}, true},
        {{{{"v", "INT", "256"}}}, false},
        {{{{"v", "DOUBLE(255,30)", ""}}}, true},
        {{{{"v", "DOUBLE(256,30)", ""}}}, false},
        {{{{"v", "FLOAT(10,31)", ""}}}, false},
        {{{{"v", "TIME(6)", ""}}}, true},
        {{{{"v", "TIME(7)", ""}}}, false},
        {{{{"v", "DATETIME(7)", ""}}}, false},
        {{{{"v", "BIT(64)", ""}}}, true},
        {{{{"v", "BIT(65)", ""}}}, false},
        {{{{"v", "ENUM('a','b')", ""}}}, true},
    };
    int n = 0;
    for (const auto& t : tables) {
        // Fresh for each table, so that one definition's findings do not fail the next.
        check_report report;
        const std::string table = "d" + std::to_string(++n);
        check_table(table, checked_fields(t.grid, ""), report);
        const std::string create = create_table_text(table, "", t.grid);
        SCOPED_TRACE(create);
        EXPECT_EQ(report.passed(), t.passes);
        EXPECT_EQ(made(db, create), t.passes);
    }
}

// The key, the id column and the engine's limits: what the check takes, the engine makes.
TEST_F(value_check_server, the_key_and_the_row_the_check_takes_the_engine_makes) {
    scratch_database db(server());
    // Builds n fields of one type with distinct names, c0 to c(n-1), to reach the limits on
    // columns and row size.
    const auto many = [](int n, const char* type) {
        FieldGrid grid;
        for (int i = 0; i < n; ++i) grid.rows.push_back({"c" + std::to_string(i), type, ""});
        return grid;
    };
    const std::string name_65(65, 'i');
    // Key limits follow from four bytes a character: 250 make MyISAM's 1000 bytes, 768 InnoDB's
    // 3072 and 575 Aria's 2300. Column names match without regard to case, so key "V" finds field
    // v and an id column "V" collides with it. InnoDB stops at 1017 columns, the id included: 1016
    // INTs and an id pass, 1017 and an id do not. BIGINT and DECIMAL(65,30) run out of row space
    // sooner, at 8 and 30 bytes a value.
    const struct {
        FieldGrid grid;
        table_layout layout;
        bool passes;
    } tables[] = {
        {{{{"v", "VARCHAR", "250"}}}, {"MyISAM", "v", ""}, true},
        {{{{"v", "VARCHAR", "251"}}}, {"MyISAM", "v", ""}, false},
        {{{{"v", "VARCHAR", "768"}}}, {"InnoDB", "V", ""}, true},
        {{{{"v", "VARCHAR", "769"}}}, {"InnoDB", "v", ""}, false},
        {{{{"v", "VARCHAR", "575"}}}, {"Aria", "v", ""}, true},
        {{{{"v", "VARCHAR", "576"}}}, {"Aria", "v", ""}, false},
        {{{{"v", "TEXT", ""}}}, {"InnoDB", "v", ""}, false},
        {{{{"v", "INT", ""}}}, {"MyISAM", "v", "id"}, false},
        {{{{"v", "INT", ""}}}, {"MyISAM", "", "V"}, false},
        {{{{"v", "INT", ""}}}, {"MyISAM", "", name_65}, false},
        {{{{"v", "INT", ""}}}, {"MyISAM", "", "id"}, true},
        {many(997, "BIGINT"), {"InnoDB", "", ""}, true},
        {many(998, "BIGINT"), {"InnoDB", "", ""}, false},
        {many(996, "BIGINT"), {"InnoDB", "", "id"}, true},
        {many(268, "DECIMAL(65,30)"), {"InnoDB", "", ""}, true},
        {many(269, "DECIMAL(65,30)"), {"InnoDB", "", ""}, false},
        {many(1017, "INT"), {"InnoDB", "", ""}, true},
        {many(1018, "INT"), {"InnoDB", "", ""}, false},
        {many(1016, "INT"), {"InnoDB", "", "id"}, true},
        {many(1017, "INT"), {"InnoDB", "", "id"}, false},
    };
    int n = 0;
    for (const auto& t : tables) {
        check_report report;
        const std::string table = "k" + std::to_string(++n);
        check_layout(t.grid, "", checked_fields(t.grid, ""), t.layout, report);
        // The layout just checked goes into the statement too, so the server judges the same
        // engine, key and id column.
        const std::string create = create_table_text(table, "", t.grid, t.layout);
        // The statement is cut because a thousand columns would swamp the message; the id column
        // is added since the cut may drop it.
        SCOPED_TRACE(create.substr(0, 120) + " " + t.layout.id_column);
        EXPECT_EQ(report.passed(), t.passes);
        EXPECT_EQ(made(db, create), t.passes);
    }
}

}  // namespace
}  // namespace tabrovia
