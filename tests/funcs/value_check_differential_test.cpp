// The value check against the server itself: a table of cells (numbers at each type's edges,
// integer literals of any length, texts, dates, times and durations) under every type a field
// can be given, each written as the rows write it into the private server in strict and in lax
// sql_mode, and read back. What the check lets through must read back as the cell shows it;
// what it refuses, the server must refuse or store changed. The server is the judge.

#include <gtest/gtest.h>
#include <mysql.h>

#include <cfloat>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engines/date_serial.h"
#include "funcs/cell_text.h"
#include "funcs/date_text.h"
#include "funcs/decimal_text.h"
#include "funcs/field_value.h"
#include "funcs/number_text.h"
#include "funcs/statement_texts.h"
#include "funcs/value_check.h"
#include "test_server.h"

namespace tabrovia {
namespace {

cell_value text(std::string_view t) { return cell_value::make_text(t); }
cell_value number(double n) { return cell_value::make_number(cell_kind::number, n); }
// An integer literal beyond a double's 53 bits, as the .xlsx reader hands it over.
cell_value literal(std::int64_t n) {
    cell_value v = number(static_cast<double>(n));
    v.whole = n;
    return v;
}
// One past 64 bits, whose digits the reader keeps as written.
cell_value literal(std::string_view digits) {
    cell_value v = number(std::stod(std::string(digits)));
    v.digits = digits;
    return v;
}
cell_value date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return cell_value::make_number(cell_kind::date,
                                   serial_from_civil({y, mo, d, h, mi, s}, date_system::d1900));
}
// A duration shown as [h]:mm:ss: a date cell counting days.
cell_value duration(double days) {
    cell_value v = cell_value::make_number(cell_kind::date, days);
    v.elapsed = true;
    return v;
}
cell_value boolean(bool b) { return cell_value::make_number(cell_kind::boolean, b ? 1 : 0); }

const std::vector<cell_value>& cells() {
    static const std::string chars_255(255, 'a'), chars_256(256, 'a');
    static const std::vector<cell_value> all = {
        // numbers at the integer types' edges
        number(0), number(1), number(-1), number(127), number(128), number(-128), number(-129),
        number(255), number(256), number(32767), number(32768), number(65535), number(65536),
        number(8388607), number(16777215), number(16777216), number(16777217),
        number(2147483647), number(2147483648.0), number(-2147483648.0), number(-2147483649.0),
        number(4294967295.0), number(4294967296.0), number(9007199254740992.0),
        literal(9007199254740993), literal(123456789012345678), literal(INT64_MAX),
        literal(INT64_MIN), number(9223372036854775808.0), number(1e20),
        literal("-9223372036854775809"), literal("18446744073709551615"),
        literal("18446744073709551616"), literal("99999999999999999999"),
        literal("100000000000000000000"), literal("12345678901234567890123"),
        literal("1234567890123456789012345678901234567890123456789012345678901234567890"),
        // fractions, and numbers at the floating types' edges
        number(1.5), number(-2.5), number(0.1), number(0.30000000000000004), number(1.005),
        number(12.3), number(99999.99), number(1.23456789), number(1e-46), number(1.5e-7),
        number(3.4028234e38), number(1e39), number(DBL_MAX), number(5e-324),
        // years
        number(1900), number(1901), number(2019), number(2155), number(2156),
        // texts that hold numbers
        text("12"), text(" 12"), text("12 "), text("12\n"), text("\t12"), text("+12"),
        text("1e2"), text("12.5"), text("12.30"), text("12e-1"), text("0e999999999"),
        text("0e100"), text("-9223372036854775809"), text("9223372036854775807"),
        text("9223372036854775808"), text("18446744073709551615"),
        text("18446744073709551616"), text("99999999999999999999"),
        text("12345678901234567890123"), text("0.1000000000000000055511"), text("1e-400"),
        text("1e400"), text("-0"), text("0.5"),
        // texts
        text("abc"), text("12 apples"), text("a"), text("b"), text("A"), text("a,b"),
        text("b,a"), text("a,a"), text(chars_255), text(chars_256), text("ab "),
        text("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"),
        // date, time and year texts
        text("2024-01-01"), text("2024-1-1"), text("2024-01-01 00:00:00"),
        text("2024-01-01 10:00:00"), text("2024-01-01 10:00:00.000"),
        text("2024-01-01 10:00:00.5"), text("2023-02-29"), text("2024-02-29"),
        text("0001-01-01"), text("0999-12-31"), text("1000-01-01"), text("9999-12-31 23:59:59"),
        text("1970-01-01 00:00:01"), text("1970-01-01 00:00:00"), text("2038-01-19 03:14:07"),
        text("2038-01-19 03:14:08"), text("838:59:59"), text("-838:59:59"), text("839:00:00"),
        text("10:30:00"), text("0000"), text("1901"), text("2155"), text("2156"), text("19"),
        // date, date-time and duration cells
        date(2023, 3, 15), date(2023, 3, 15, 18, 0, 0), date(1000, 1, 1), date(999, 12, 31),
        date(9999, 12, 31, 23, 59, 59), date(1970, 1, 1, 0, 0, 1), date(2038, 1, 19, 3, 14, 8),
        duration(0.4375), duration(1.5), duration(34.9999884259), duration(35),
        // booleans, and an empty cell
        boolean(true), boolean(false), cell_value{},
    };
    return all;
}

// Every type the command line and the Edit Field dialog offer, with the lengths that matter.
const std::vector<field_row>& types() {
    static const std::vector<field_row> all = {
        {"v", "VARCHAR", "5"},     {"v", "CHAR", "3"},
        {"v", "VARCHAR", "255"},   {"v", "TINYTEXT", ""},
        {"v", "TEXT", ""},         {"v", "MEDIUMTEXT", ""},
        {"v", "LONGTEXT", ""},     {"v", "TINYINT", "4"},
        {"v", "TINYINT UNSIGNED", ""}, {"v", "BOOL", ""},
        {"v", "SMALLINT", "6"},    {"v", "MEDIUMINT", "9"},
        {"v", "INT", "11"},        {"v", "INT UNSIGNED", ""},
        {"v", "BIGINT", "20"},     {"v", "BIGINT UNSIGNED", ""},
        {"v", "SERIAL", ""},       {"v", "DECIMAL", ""},
        {"v", "DECIMAL", "6,2"},   {"v", "DECIMAL", "65,0"},
        {"v", "DECIMAL", "65,30"}, {"v", "DECIMAL", "65,38"}, {"v", "FLOAT", ""},
        {"v", "FLOAT(10,2)", ""},  {"v", "DOUBLE", ""},
        {"v", "DOUBLE(10,2)", ""}, {"v", "DOUBLE UNSIGNED", ""},
        {"v", "DATE", ""},         {"v", "DATETIME", ""},
        {"v", "TIMESTAMP", ""},    {"v", "TIME", ""},
        {"v", "YEAR", "4"},        {"v", "BIT(8)", ""},
        {"v", "BIT(64)", ""},      {"v", "ENUM('a','b')", ""},
        {"v", "SET('a','b')", ""},
    };
    return all;
}

// Where the check and the server part on purpose, each with its reason: the type's words and
// the value as written.
struct known_exception {
    std::string_view type;
    std::string_view written;
    std::string_view reason;
};
constexpr known_exception known_exceptions[] = {
    // A date in a YEAR field is its year by the rows' rule: the day and the month go, as the
    // user chose the field.
    {"YEAR", "'2023'", "a date cell's year"},
    {"YEAR", "'1000'", "a date cell's year"},
    {"YEAR", "'9999'", "a date cell's year"},
    {"YEAR", "'1970'", "a date cell's year"},
    {"YEAR", "'2038'", "a date cell's year"},
    // In lax mode a text too long for a BIT is cut to all ones, which is this number.
    {"BIT(64)", "'18446744073709551615'", "lax: a text clamped to all ones"},
    // In lax mode an ENUM takes '' as its error value (index 0), which shows as '' but is no
    // member; strict mode refuses it.
    {"ENUM('a','b')", "''", "lax: the ENUM's error value"},
    // In lax mode a YEAR takes what it cannot read as 0000, which these are shown as.
    {"YEAR", "'False'", "lax: no year read as 0000"},
    {"YEAR", "'0e999999999'", "lax: no year read as 0000"},
};

struct mysql_closer {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
struct result_freer {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

// One connection for the whole table of cases: thousands of statements.
class session {
public:
    session(const test_server& s, const std::string& db) : m_(mysql_init(nullptr)) {
        const unsigned int tcp = MYSQL_PROTOCOL_TCP;
        mysql_options(m_.get(), MYSQL_OPT_PROTOCOL, &tcp);
        mysql_options(m_.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(m_.get(), s.host.c_str(), s.user.c_str(), s.password.c_str(),
                                db.c_str(), static_cast<unsigned>(s.port), nullptr, 0))
            throw std::runtime_error(mysql_error(m_.get()));
    }
    bool run(const std::string& sql) {
        return mysql_real_query(m_.get(), sql.data(), sql.size()) == 0;
    }
    // The first row's columns; "NULL" for a NULL.
    std::vector<std::string> row(const std::string& sql) {
        if (!run(sql)) throw std::runtime_error(sql + ": " + mysql_error(m_.get()));
        std::unique_ptr<MYSQL_RES, result_freer> result(mysql_store_result(m_.get()));
        std::vector<std::string> out;
        MYSQL_ROW r = result ? mysql_fetch_row(result.get()) : nullptr;
        if (!r) return out;
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        for (unsigned int c = 0; c < mysql_num_fields(result.get()); ++c)
            out.push_back(r[c] ? std::string(r[c], lengths[c]) : "NULL");
        return out;
    }

private:
    std::unique_ptr<MYSQL, mysql_closer> m_;
};

const locale_format iso;

// A date text as the server would show it if it read it unchanged: "Y-M-D[ h:m:s[.f]]" with
// its numbers padded, the fraction to six digits; any other text as it is, which no date
// shows.
std::string padded_date_text(const std::string& t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    const int read = std::sscanf(t.c_str(), "%4d-%2d-%2d%n %2d:%2d:%2d%n", &y, &mo, &d, &used, &h,
                                 &mi, &sec, &used);
    if ((read != 3 && read != 6) || t.empty() || !std::isdigit(static_cast<unsigned char>(t[0])))
        return t;
    std::string fraction = "000000";
    std::size_t rest = static_cast<std::size_t>(used);
    if (rest < t.size() && t[rest] == '.') {
        std::size_t i = 0;
        for (++rest; rest < t.size() && i < 6 && std::isdigit(static_cast<unsigned char>(t[rest])); ++rest)
            fraction[i++] = t[rest];
    }
    if (rest != t.size()) return t;
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%s", y, mo, d, h, mi, sec,
                  fraction.c_str());
    return out;
}

std::string padded_time_text(const std::string& t) {
    int h = 0, mi = 0, sec = 0, used = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (std::sscanf(t.c_str() + negative, "%3d:%2d:%2d%n", &h, &mi, &sec, &used) != 3 ||
        static_cast<std::size_t>(used) + negative != t.size())
        return t;
    char out[32];
    std::snprintf(out, sizeof out, "%s%02d:%02d:%02d", negative ? "-" : "", h, mi, sec);
    return out;
}

// What the cell shows, as the field should read it back: a number's exact digits, a text as
// it is, a date's or a duration's ISO text. Values take the form the rows give them in the
// field: the cell text in a text field, a date's serial in a number field, a number's date in
// a date field.
std::string shown_value(const cell_value& v, field_family family) {
    std::string out;
    const bool numeric = v.kind == cell_kind::number || v.kind == cell_kind::date ||
                         v.kind == cell_kind::currency;
    switch (family) {
    case field_family::characters:
    case field_family::bytes:
    case field_family::members: append_cell_text(out, v, iso); return out;
    case field_family::time:
        if (numeric)
            if (const std::optional<long long> seconds = duration_seconds(v.number)) {
                append_iso_duration(out, *seconds);
                return out;
            }
        return padded_time_text(v.kind == cell_kind::text ? std::string(v.text) : "?");
    case field_family::date:
    case field_family::date_time:
    case field_family::timestamp:
        // A duration shows as one, which no date field reads back.
        if (numeric && v.elapsed)
            if (const std::optional<long long> seconds = duration_seconds(v.number)) {
                append_iso_duration(out, *seconds);
                return out;
            }
        if (numeric)
            if (const std::optional<civil_time> t = civil_in_range(v.number, v.dates)) {
                append_iso_date(out, *t);
                out += ' ';
                append_iso_time(out, *t);
                return padded_date_text(out);
            }
        return padded_date_text(v.kind == cell_kind::text ? std::string(v.text) : "?");
    default:
        if (v.kind == cell_kind::text) return std::string(v.text);
        if (v.kind == cell_kind::boolean) return v.number != 0 ? "1" : "0";
        if (!v.digits.empty()) return std::string(v.digits);
        if (v.whole != 0) return std::to_string(v.whole);
        append_round_trip_number(out, v.number);
        return out;
    }
}

bool same_number(std::string_view a, std::string_view b) {
    const auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || (t.front() >= '\t' && t.front() <= '\r'))) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || (t.back() >= '\t' && t.back() <= '\r'))) t.remove_suffix(1);
        return t;
    };
    const std::optional<decimal_number> x = read_decimal(trim(a)), y = read_decimal(trim(b));
    return x && y && x->negative == y->negative && x->digits == y->digits &&
           (x->digits.empty() || x->point == y->point);
}

// Whether what the field holds reads back as the cell shows it. A FLOAT reads back in six
// digits: its exact value, rounded to a float's shortest digits, is what it holds.
bool reads_back_as_shown(session& s, const field_rule& rule, const cell_value& v) {
    const std::string shown = shown_value(v, rule.family);
    // An empty cell is '' in a text field and NULL in any other.
    if (v.kind == cell_kind::empty && rule.family != field_family::characters &&
        rule.family != field_family::bytes && rule.family != field_family::members)
        return s.row("SELECT v IS NULL FROM t")[0] == "1";
    switch (rule.family) {
    case field_family::characters:
    case field_family::bytes:
    case field_family::members: return s.row("SELECT v FROM t")[0] == shown;
    case field_family::floating: {
        const std::string held = s.row("SELECT CAST(v AS DOUBLE) FROM t")[0];
        const double x = std::strtod(held.c_str(), nullptr);
        // A number cell is a double: the very same double is the same value.
        if (!rule.single && v.kind != cell_kind::text && v.whole == 0 && v.digits.empty())
            return x == v.number;
        if (!rule.single) return same_number(held, shown);
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(x)).ptr;
        return same_number(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), shown);
    }
    case field_family::time: return s.row("SELECT v FROM t")[0] == shown;
    case field_family::date:
    case field_family::date_time:
    case field_family::timestamp:
        return s.row("SELECT DATE_FORMAT(v, '%Y-%m-%d %H:%i:%s.%f') FROM t")[0] == shown;
    default: return same_number(s.row("SELECT v + 0 FROM t")[0], shown);
    }
}

class value_check_differential : public server_test {};

TEST_F(value_check_differential, what_passes_reads_back_as_shown_and_what_is_refused_would_change) {
    scratch_database db(server());
    session s(server(), db.name());
    value_checker checker(iso, false);
    for (const char* mode : {"STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO", ""}) {
        ASSERT_TRUE(s.run(std::string("SET SESSION sql_mode='") + mode + "', time_zone='+00:00'"));
        for (const field_row& type : types()) {
            const FieldGrid grid{{type}};
            ASSERT_TRUE(s.run("DROP TABLE IF EXISTS t"));
            ASSERT_TRUE(s.run(create_table_text("t", "", grid))) << create_table_text("t", "", grid);
            const checked_field field = checked_fields(grid, "").front();
            ASSERT_NE(field.rule.family, field_family::unchecked) << type.type;
            const value_form form = form_of_field_type(type.type);
            for (const cell_value& v : cells()) {
                std::string written;
                append_field_value(written, v, form, false, iso);
                const std::optional<value_problem> problem = checker.check(v, field);
                ASSERT_TRUE(s.run("DELETE FROM t"));
                const bool stored = s.run("INSERT INTO t VALUES (" + written + ")");
                const bool unchanged = stored && reads_back_as_shown(s, field.rule, v);
                if (!problem == unchanged) continue;
                bool known = false;
                for (const known_exception& e : known_exceptions)
                    known = known || (e.type == type.type && e.written == written);
                if (known) continue;
                ADD_FAILURE() << (*mode ? "strict" : "lax") << ": " << field.rule.shown << " "
                              << (written.size() > 60 ? written.substr(0, 60) + "..." : written)
                              << (problem ? " refused (" + problem->text + ") but stored unchanged"
                                          : stored ? " passed but stored changed"
                                                   : " passed but refused by the server");
            }
        }
    }
}

}  // namespace
}  // namespace tabrovia
