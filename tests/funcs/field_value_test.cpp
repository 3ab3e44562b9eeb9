/*
 * Checks how a worksheet cell becomes the text of one SQL value. The first word of the field's
 * type picks a value_form, and append_field_value then writes the cell in that form. Small
 * builders make the cells, and value_of runs one conversion and returns just the part that was
 * added. The number and date forms are expected in a fixed notation under either locale, while the
 * text form follows the locale's decimal mark and its date and time patterns. Empty cells and
 * error cells have rules of their own, switched by flags.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engines/date_serial.h"
#include "funcs/cell_text.h"
#include "funcs/field_value.h"

namespace tabrovia {
namespace {

// The two locales differ in decimal mark, date order and clock, so a fixed notation that picked up
// locale settings would show in the expected texts.
const locale_format comma{",", "%d.%m.%Y", "%H:%M:%S", "", ""};
const locale_format us{".", "%m/%d/%Y", "%-I:%M:%S %p", "AM", "PM"};

cell_value number(double n) { return cell_value::make_number(cell_kind::number, n); }
cell_value currency(double n) { return cell_value::make_number(cell_kind::currency, n); }
// The state is carried as the number 1 or 0. A number field writes that digit, while date and text
// fields write 'True' or 'False'.
cell_value boolean(bool b) { return cell_value::make_number(cell_kind::boolean, b ? 1 : 0); }
cell_value text(std::string_view t) { return cell_value::make_text(t); }
// A serial counts days from the start of its own date system, so the cell must carry the system
// that made it. 2001-02-03 is 36925 in the 1900 system and 35463 in the 1904 one; a mismatch would
// shift the date by 1462 days. The kind parameter lets a test put a date's serial into a plain
// number or currency cell.
cell_value date(const civil_time& t, date_system system = date_system::d1900,
                cell_kind kind = cell_kind::date) {
    cell_value v = cell_value::make_number(kind, serial_from_civil(t, system));
    v.dates = system;
    return v;
}

std::string value_of(const cell_value& v, value_form form, const locale_format& loc,
                     bool empty_null = false) {
    std::string out = "kept|";  // the value is appended, never assigned
    append_field_value(out, v, form, empty_null, loc);
    EXPECT_EQ(out.substr(0, 5), "kept|");
    return out.substr(5);
}

TEST(FieldValue, FormFromTheTypesFirstWord) {
    // The first word is compared whole, ignoring case and leading blanks, and ends at a space or
    // bracket: "DECIMAL(10,2)" counts as DECIMAL. "DATES" and "INTEGRAL" merely begin like known
    // types and so fall back to text.
    const struct {
        const char* type;
        value_form form;
    } cases[] = {
        {"INT", value_form::number},           {"int", value_form::number},
        {"  BigInt unsigned", value_form::number}, {"DECIMAL(10,2)", value_form::number},
        {"Dec", value_form::number},           {"DOUBLE PRECISION", value_form::number},
        {"bit", value_form::number},           {"BOOLEAN", value_form::number},
        {"TINYINT", value_form::number},       {"fixed", value_form::number},
        {"DATE", value_form::date},            {"datetime(6)", value_form::date_time},
        {"TIMESTAMP", value_form::date_time},  {"Time", value_form::time},
        {"YEAR", value_form::year},            {"VARCHAR", value_form::text},
        {"TEXT", value_form::text},            {"MEDIUMTEXT", value_form::text},
        {"ENUM('a','b')", value_form::text},   {"SET", value_form::text},
        {"JSON", value_form::text},            {"BLOB", value_form::text},
        {"DATES", value_form::text},           {"INTEGRAL", value_form::text},
        {"", value_form::text},                {"\xC3\x84INT", value_form::text},
    };
    for (const auto& c : cases) EXPECT_EQ(form_of_field_type(c.type), c.form) << c.type;

    FieldGrid grid;
    grid.rows = {{"a", "INT", "11"}, {"b", "VARCHAR", "255"}, {"c", "date", ""}};
    // Forms are looked up by column index from 0, in the order of the grid's rows; the second
    // argument comes back as empty_null.
    const value_settings settings = value_settings_for(grid, true);
    EXPECT_TRUE(settings.empty_null);
    EXPECT_EQ(settings.form(0), value_form::number);
    EXPECT_EQ(settings.form(1), value_form::text);
    EXPECT_EQ(settings.form(2), value_form::date);
    EXPECT_EQ(settings.form(3), value_form::text);  // a column the rows don't reach
}

// Numbers in C form whatever the locale: the shortest text that reads back as the same double,
// whole numbers with every digit.
TEST(FieldValue, NumberFields) {
    // 99999999999999.99 ends in .98 because doubles of that size are 1/64 apart: the nearest one
    // is ...99.984375, and two decimals are enough to read it back. Minus zero loses its sign, and
    // a text such as "42" stays a quoted text even in a number field.
    const struct {
        cell_value value;
        const char* written;
    } cases[] = {
        {number(3), "3"},
        {number(2.5), "2.5"},
        {number(-0.5), "-0.5"},
        {number(-0.0), "0"},
        {number(2.0 / 3.0), "0.6666666666666666"},
        {number(0.1 + 0.2), "0.30000000000000004"},
        {number(99999999999999.99), "99999999999999.98"},
        {number(0.00001), "1e-05"},
        {number(1E20), "100000000000000000000"},
        {number(1E300), "1e+300"},
        {number(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {number(-2147483649.0), "-2147483649"},
        {number(1234567890123456.0), "1234567890123456"},
        {number(9007199254740991.0), "9007199254740991"},
        {number(9007199254740992.0), "9007199254740992"},
        {number(123456789012345678.0), "123456789012345680"},
        {number(-9223372036854775808.0), "-9223372036854775808"},
        {currency(0.12345), "0.12345"},  // not the amount's four decimals
        {currency(-1234.5), "-1234.5"},
        {boolean(true), "1"},
        {boolean(false), "0"},
        {date({2026, 12, 15, 12, 0, 0}), "46371.5"},  // the serial
        {text("42"), "'42'"},
        {text("it's"), "'it\\'s'"},
        {cell_value{}, "NULL"},
        {number(std::numeric_limits<double>::quiet_NaN()), "'NAN'"},  // never bare SQL
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value_of(c.value, value_form::number, comma), c.written) << c.written;
        // The second pass changes both the locale and empty_null and expects the same text: an
        // empty cell in a number field is NULL with or without the flag.
        EXPECT_EQ(value_of(c.value, value_form::number, us, true), c.written) << c.written;
    }
    // An integer literal of the workbook beyond 2^53 keeps its digits.
    cell_value big = number(123456789012345678.0);
    // Doubles of this size are 16 apart, so number holds ...680; the final digits 678 can only
    // come from whole.
    big.whole = 123456789012345678;
    EXPECT_EQ(value_of(big, value_form::number, us), "123456789012345678");
}

TEST(FieldValue, DateFieldsByType) {
    const cell_value afternoon = date({2026, 12, 15, 14, 3, 9});
    const cell_value midnight = date({2026, 12, 15, 0, 0, 0});
    // Day 0 of the 1900 system is 1899-12-30, so this serial is just the fraction 9:05 of 24
    // hours, about 0.378.
    const cell_value time_only = date({1899, 12, 30, 9, 5, 0});
    const cell_value in_1904 = date({2001, 2, 3, 4, 5, 6}, date_system::d1904);
    // The same serial as afternoon in a cell of kind number: the date forms must read it as a date
    // all the same.
    const cell_value serial = date({2026, 12, 15, 14, 3, 9}, date_system::d1900, cell_kind::number);
    cell_value serial_1904 = date({2001, 2, 3, 4, 5, 6}, date_system::d1904, cell_kind::currency);
    // TIME hours are whole days times 24 plus the clock: 46371 * 24 + 14 = 1112918. For -0.5 the
    // date forms count the fraction forward from midnight, giving noon, while TIME keeps the sign
    // and gives -12:00:00. 2958465.9999999 lies about 0.009 seconds before midnight, so TIME
    // rounds up to 2958466 * 24 = 71003184 hours, where the date forms stay at 23:59:59.
    const struct {
        cell_value value;
        const char *date, *date_time, *time, *year;
    } cases[] = {
        // A TIME counts whole days: a date is far beyond its 838 hours, which the check tells.
        {afternoon, "'2026-12-15'", "'2026-12-15 14:03:09'", "'1112918:03:09'", "'2026'"},
        {midnight, "'2026-12-15'", "'2026-12-15 00:00:00'", "'1112904:00:00'", "'2026'"},
        {time_only, "'1899-12-30'", "'1899-12-30 09:05:00'", "'09:05:00'", "'1899'"},
        {in_1904, "'2001-02-03'", "'2001-02-03 04:05:06'", "'851116:05:06'", "'2001'"},
        {serial, "'2026-12-15'", "'2026-12-15 14:03:09'", "'1112918:03:09'", "'2026'"},
        {serial_1904, "'2001-02-03'", "'2001-02-03 04:05:06'", "'851116:05:06'", "'2001'"},
        {date({999, 5, 6, 0, 0, 0}), "'0999-05-06'", "'0999-05-06 00:00:00'", "'-7894944:00:00'",
         "'0999'"},
        // A whole number 1901 to 2155 (or 0) is the year itself in a YEAR, bare as a quoted
        // '0' would be 2000; any other number stays a serial.
        {number(2019), "'1905-07-11'", "'1905-07-11 00:00:00'", "'48456:00:00'", "2019"},
        {number(0), "'1899-12-30'", "'1899-12-30 00:00:00'", "'00:00:00'", "0"},
        {number(1.5), "'1899-12-31'", "'1899-12-31 12:00:00'", "'36:00:00'", "'1899'"},
        {number(-0.5), "'1899-12-30'", "'1899-12-30 12:00:00'", "'-12:00:00'", "'1899'"},
        // Rounding to the second stops at the last second a date text can hold.
        {number(2958465.9999999), "'9999-12-31'", "'9999-12-31 23:59:59'", "'71003184:00:00'",
         "'9999'"},
        // Texts stay texts: servers read ISO ones themselves and refuse the others.
        {text("2026-01-02"), "'2026-01-02'", "'2026-01-02'", "'2026-01-02'", "'2026-01-02'"},
        {boolean(true), "'True'", "'True'", "'True'", "'True'"},
        // No date exists beyond 9999: the number's text, for the server to refuse.
        {number(1e10), "'10000000000'", "'10000000000'", "'10000000000'", "'10000000000'"},
        {cell_value{}, "NULL", "NULL", "NULL", "NULL"},
    };
    for (const auto& c : cases) {
        const double n = c.value.number;
        // The us locale puts the month first and uses a 12-hour clock, so the ISO texts expected
        // here show that the date forms ignore it.
        EXPECT_EQ(value_of(c.value, value_form::date, us), c.date) << n;
        EXPECT_EQ(value_of(c.value, value_form::date_time, us), c.date_time) << n;
        EXPECT_EQ(value_of(c.value, value_form::time, comma), c.time) << n;
        EXPECT_EQ(value_of(c.value, value_form::year, comma), c.year) << n;
    }
}

// Text fields keep the cell text rule in the user's locale, quoted and escaped; only
// --empty-null changes their empty cells.
TEST(FieldValue, TextFieldsAsTheCellTextRule) {
    EXPECT_EQ(value_of(number(2.5), value_form::text, comma), "'2,5'");
    EXPECT_EQ(value_of(number(2.5), value_form::text, us), "'2.5'");
    // The us pattern has an hour without a leading zero, so 14:03:09 becomes 2:03:09 PM.
    EXPECT_EQ(value_of(date({2026, 12, 15, 14, 3, 9}), value_form::text, us),
              "'12/15/2026 2:03:09 PM'");
    EXPECT_EQ(value_of(boolean(false), value_form::text, comma), "'False'");
    // Quote and backslash each get a backslash in front, so a'b\c is written a\'b\\c; the literal
    // here doubles the backslashes once more for C++.
    EXPECT_EQ(value_of(text("a'b\\c"), value_form::text, comma), "'a\\'b\\\\c'");
    // As text a currency amount is rounded to four decimals, 0.12345 to 0,1235, while a number
    // field keeps all digits of the same cell.
    EXPECT_EQ(value_of(currency(0.12345), value_form::text, comma), "'0,1235'");
    EXPECT_EQ(value_of(cell_value{}, value_form::text, comma), "''");
    EXPECT_EQ(value_of(cell_value{}, value_form::text, comma, true), "NULL");
    // A single blank is a text of one character and not an empty cell, so empty_null leaves it
    // alone.
    EXPECT_EQ(value_of(text(" "), value_form::text, comma, true), "' '");
}

// Unless error cells are written as NULL.
TEST(FieldValue, AnErrorValueHasNoValueInAnyField) {
    cell_value v;
    v.kind = cell_kind::error;
    for (const value_form form : {value_form::text, value_form::number, value_form::date,
                                  value_form::date_time, value_form::time, value_form::year}) {
        std::string out;
        // empty_null is on here and makes no difference: an error cell doesn't count as an empty
        // one.
        EXPECT_THROW(append_field_value(out, v, form, true, us), conversion_error);
        // The last argument turns error cells into NULL. The string is the one the throwing call
        // was given, so finding exactly "NULL" in it also proves that call appended nothing before
        // it threw.
        append_field_value(out, v, form, false, us, true);
        EXPECT_EQ(out, "NULL");
    }
}

}  // namespace
}  // namespace tabrovia
