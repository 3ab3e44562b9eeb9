// A column judged whole by the facts its reader kept: the check skips its cells only where
// every one of them would pass on its own, and a clean column of each common type is judged
// whole.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engines/date_serial.h"
#include "funcs/decimal_scale.h"
#include "funcs/value_check.h"

namespace tabrovia {
namespace {

cell_value text(std::string_view t) { return cell_value::make_text(t); }
cell_value number(double n) { return cell_value::make_number(cell_kind::number, n); }
cell_value of_kind(cell_kind k, double n) { return cell_value::make_number(k, n); }
cell_value date(int y, int mo, int d, int h = 0) {
    return of_kind(cell_kind::date, serial_from_civil({y, mo, d, h, 0, 0}, date_system::d1900));
}
cell_value error() {
    cell_value v;
    v.kind = cell_kind::error;
    v.error_code = 0x2A;
    return v;
}
cell_value whole(std::int64_t w) {
    cell_value v = number(static_cast<double>(w));
    v.whole = w;
    return v;
}
// A duration of `days`, shown as [h]:mm:ss.
cell_value elapsed(double days) {
    cell_value v = of_kind(cell_kind::date, days);
    v.elapsed = true;
    return v;
}
// An integer literal past 64 bits as the .xlsx reader hands it over.
cell_value literal(std::string_view digits) {
    cell_value v = number(std::stod(std::string(digits)));
    v.digits = digits;
    return v;
}

TEST(value_check, a_column_is_judged_whole_only_where_each_cell_passes) {
    static const std::string long_text(256, 'a');
    const struct {
        const char* type;
        const char* length;
        std::vector<cell_value> column;
        bool judged_whole;
    } cases[] = {
        {"VARCHAR", "255", {text("abc"), number(1.5), date(2024, 1, 2), of_kind(cell_kind::boolean, 1)}, true},
        {"VARCHAR", "255", {text("abc"), text(long_text)}, false},
        {"VARCHAR", "255", {of_kind(cell_kind::currency, 1e15)}, false},
        {"VARCHAR", "5", {number(12345)}, false},  // a number's text needs a look
        {"CHAR", "10", {text("abc")}, false},       // a CHAR drops trailing blanks
        {"VARCHAR", "255", {text("x"), error()}, false},
        {"VARCHAR", "255", {}, true},
        {"TEXT", "", {text(long_text)}, true},
        {"INT", "11", {number(-5), number(2147483647), of_kind(cell_kind::boolean, 1)}, true},
        {"INT", "11", {number(1), number(2147483648.0)}, false},
        {"INT", "11", {number(1), number(2.5)}, false},
        {"INT", "11", {number(1), text("2")}, false},
        {"BIGINT", "20", {whole(123456789012345678)}, false},
        {"TINYINT UNSIGNED", "", {number(0), number(255)}, true},
        {"TINYINT UNSIGNED", "", {number(-1), number(255)}, false},
        {"DOUBLE", "", {number(-DBL_MAX), number(0.1), of_kind(cell_kind::currency, 3)}, true},
        {"FLOAT", "", {number(1e39)}, false},
        {"DOUBLE UNSIGNED", "", {number(-1)}, false},
        {"DECIMAL", "12,2", {number(1)}, false},  // the digits of each value decide
        {"DATETIME", "", {date(2000, 1, 1, 5), date(2038, 1, 1)}, true},
        {"DATE", "", {date(2000, 1, 1), date(2000, 1, 1, 5)}, false},  // a time it would lose
        {"FLOAT", "", {number(0.5)}, false},  // a FLOAT rounds most numbers
        {"YEAR", "", {number(2019), number(2024)}, false},  // a number is a year or a serial
        {"DATE", "", {date(2000, 1, 1), text("2000-01-02")}, false},
        {"DATE", "", {date(2000, 1, 1), of_kind(cell_kind::boolean, 1)}, false},
        {"TIMESTAMP", "", {date(1971, 1, 1), date(2038, 1, 20)}, false},
        {"TIME", "", {number(-0.5), number(34.9)}, true},
        {"TIME", "", {number(0), number(35)}, false},
        {"DATETIME", "", {elapsed(0.5), elapsed(1.5)}, false},  // durations, not dates
    };
    const locale_format iso;
    for (const auto& c : cases) {
        FieldGrid grid{{{"v", c.type, c.length}}};
        const checked_field field = checked_fields(grid, "").front();
        value_checker checker(iso, false);
        column_facts facts;
        for (const cell_value& v : c.column) facts.add(v);
        SCOPED_TRACE(std::string(c.type) + "(" + c.length + "), case " + std::to_string(&c - cases));
        const bool whole_column = checker.holds_all(facts, field);
        EXPECT_EQ(whole_column, c.judged_whole);
        if (whole_column) {
            for (const cell_value& v : c.column) EXPECT_FALSE(checker.check(v, field));
        }
    }

    // Error cells written as NULL pass, so they no longer keep a column from being judged whole.
    column_facts with_error;
    with_error.add(text("x"));
    with_error.add(error());
    const checked_field varchar = checked_fields(FieldGrid{{{"v", "VARCHAR", "255"}}}, "").front();
    EXPECT_TRUE(value_checker(iso, true).holds_all(with_error, varchar));
}

// The values found stored changed with exit 0, and those refused though stored unchanged: each
// is decided as the server stores it (the differential test holds them against the server).
TEST(value_check, each_value_is_decided_as_the_server_stores_it) {
    const struct {
        const char* type;
        cell_value value;
        bool passes;
    } cases[] = {
        {"YEAR", number(2019), true},  // the year, not a date serial
        {"YEAR", number(0), true},
        {"YEAR", number(2156), false},
        {"YEAR", text("0000"), true},
        {"FLOAT", number(16777217), false},  // 24 bits
        {"FLOAT", number(1.23456789), false},
        {"FLOAT", number(1e-46), false},
        {"FLOAT", number(0.1), true},  // reads back as 0.1
        {"FLOAT(10,2)", text("a"), false},
        {"FLOAT(10,2)", number(12.345), false},
        {"DOUBLE", whole(9007199254740993), false},  // past 2^53
        {"DOUBLE", text("0.1000000000000000055511"), false},
        {"DOUBLE", text("1e-400"), false},
        {"DOUBLE", number(0.1 + 0.2), true},
        {"BIGINT UNSIGNED", text("18446744073709551615"), true},
        {"DECIMAL(65,0)", text("12345678901234567890123"), true},
        // A literal past 64 bits keeps its digits where the field holds them exactly.
        {"DECIMAL(65,0)", literal("99999999999999999999"), true},
        {"DECIMAL(65,0)", literal("12345678901234567890123"), true},
        {"DECIMAL(20,0)", literal("123456789012345678901"), false},
        {"BIGINT UNSIGNED", literal("18446744073709551615"), true},
        {"BIGINT UNSIGNED", literal("18446744073709551616"), false},
        {"BIGINT", literal("-9223372036854775809"), false},
        {"BIGINT", whole(-9223372036854775807 - 1), true},
        {"DOUBLE", literal("99999999999999999999"), false},  // stored as 1e20
        {"DOUBLE", literal("100000000000000000000"), true},   // 1e20 is a double
        {"VARCHAR(30)", literal("99999999999999999999"), true},  // its General text, 1E+20
        {"INT", text("0e999999999"), false},
        {"INT", text(" 12"), true},
        {"INT", text("12\n"), true},
        {"DATE", date(2023, 3, 15, 18), false},  // the time would go
        {"DATE", text("2024-01-01 00:00:00"), true},
        {"DATE", text("2024-1-1"), true},
        {"DATE", text("0001-01-01"), true},
        {"DATETIME", text("2024-01-01 10:00:00.000"), true},
        {"DATETIME", text("2024-01-01 10:00:00.5"), false},
        {"TIME", text("839:00:00"), false},
        // A duration shown as elapsed time is a TIME's, up to its 838 hours.
        {"TIME", elapsed((838 * 3600 + 59 * 60 + 59) / 86400.0), true},
        {"TIME", elapsed(35), false},
        {"DATETIME", elapsed(35), false},
        {"DATETIME", elapsed(0.4375), false},  // a time of 1899-12-30
        {"DATETIME", date(1900, 2, 4), true},  // the same serial as a date
        {"ENUM('a','b')", text("a"), true},
        {"ENUM('a','b')", text("A"), false},  // stored as 'a'
        {"SET('a','b')", text("a,b"), true},
        {"SET('a','b')", text("b,a"), false},  // stored as 'a,b'
        {"BIT(8)", number(255), true},
        {"BIT(8)", number(256), false},
        {"BIT(8)", text("1"), false},  // stored as its byte, 49
        {"SERIAL", number(0), false},  // its next number instead
        {"SERIAL", cell_value{}, false},
    };
    const locale_format iso;
    value_checker checker(iso, false);
    for (const auto& c : cases) {
        const checked_field field = checked_fields(FieldGrid{{{"v", c.type, ""}}}, "").front();
        const std::optional<value_problem> problem = checker.check(c.value, field);
        EXPECT_EQ(!problem, c.passes) << c.type << " case " << (&c - cases) << ": "
                                      << (problem ? problem->text : "passed");
    }
}

// A DECIMAL scale past MySQL's 30 passes only on its way to a MariaDB server.
TEST(value_check, a_scale_past_30_is_mariadbs_alone) {
    const std::vector<checked_field> fields =
        checked_fields(FieldGrid{{{"a", "DECIMAL", "65,38"}, {"b", "DECIMAL", "65,30"}}}, "");
    for (const rows_target target : {rows_target::script, rows_target::mysql, rows_target::mariadb}) {
        check_report report;
        check_decimal_scales(fields, target, report);
        EXPECT_EQ(report.found(), target == rows_target::mariadb ? 0u : 1u);
        for (const value_problem& p : report.listed())
            EXPECT_EQ(p.text.rfind("field 'a': DECIMAL(65,38) has 38 decimals", 0), 0u) << p.text;
    }
}

}  // namespace
}  // namespace tabrovia
