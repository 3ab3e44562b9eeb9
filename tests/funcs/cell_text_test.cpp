/*
 * Checks the text a cell turns into when it is appended to a string: numbers, currency amounts,
 * dates, booleans, plain texts and error values, under several locale formats. Small helpers build
 * a cell of the wanted kind, and text_of runs append_cell_text on it and hands back just the
 * appended part. Tables of expected texts then pin down the boundaries between notations. The last
 * tests obtain locale_format objects by locale name, first for names that must give ISO forms and
 * then from real system data compiled for the test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "compiled_locales.h"
#include "engines/date_serial.h"
#include "funcs/cell_text.h"

namespace tabrovia {
namespace {

const locale_format iso;  // the C locale's forms
// The fields are the decimal separator, the date pattern, the time pattern and the two half-day
// marks, which stay empty where the time pattern has no %p or %P.
const locale_format comma{",", "%d.%m.%Y", "%H:%M:%S", "", ""};
const locale_format us{".", "%m/%d/%Y", "%-I:%M:%S %p", "AM", "PM"};
// Covers the conversions that pad with a space (%e, %k) and those that need names, so 9:05 comes
// out as " 9.05.00 am", with %P lowering the "AM" given here.
const locale_format named{".", "%a %e %b %Y (%A, %B)", "%k.%M.%S %P", "AM", "PM"};

// The prefix stands for text already in the caller's buffer. It is checked first, then cut off, so
// the result is what this one call added; an empty cell therefore gives "".
std::string text_of(const cell_value& v, const locale_format& loc) {
    std::string out = "kept|";  // the text is appended, never assigned
    append_cell_text(out, v, loc);
    EXPECT_EQ(out.substr(0, 5), "kept|");
    return out.substr(5);
}

// The same double goes into either kind, and the kind alone picks the notation: 1E20 reads "1E20"
// as a number but is written out in 21 digits as currency.
cell_value number(double n) { return cell_value::make_number(cell_kind::number, n); }
cell_value currency(double n) { return cell_value::make_number(cell_kind::currency, n); }
// The date system is used twice, to compute the serial and as a mark on the cell. Both must agree,
// because the two systems count from days 1462 apart and the serial alone doesn't tell which one
// applies.
cell_value date(const civil_time& t, date_system system = date_system::d1900) {
    cell_value v = cell_value::make_number(cell_kind::date, serial_from_civil(t, system));
    v.dates = system;
    return v;
}

TEST(CellText, NumbersInGeneralFormat) {
    const struct {
        double value;
        const char* point;
        const char* comma;
    } cases[] = {
        {3, "3", "3"},
        {2.5, "2.5", "2,5"},
        {-0.5, "-0.5", "-0,5"},
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {0.0001, "0.0001", "0,0001"},
        {0.00012345, "0.00012345", "0,00012345"},
        {0.00001, "1E-5", "1E-5"},
        {-1.5e-7, "-1.5E-7", "-1,5E-7"},
        {1E20, "1E20", "1E20"},
        {1E15, "1E15", "1E15"},
        {123456789012345, "123456789012345", "123456789012345"},
        {-999999999999999.0, "-999999999999999", "-999999999999999"},  // the largest whole number written as digits
        {100, "100", "100"},
        {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        {0.1 + 0.2, "0.3", "0,3"},  // 15 digits hide the binary error
        {1234567890123456789.0, "1.23456789012346E18", "1,23456789012346E18"},
        {999999999999999.5, "1E15", "1E15"},  // rounding carries into a new exponent
        {1.5e300, "1.5E300", "1,5E300"},
        {0.1, "0.1", "0,1"},
        {-1234.5678, "-1234.5678", "-1234,5678"},  // four decimals, from the integer's digits
        {0.0012, "0.0012", "0,0012"},
        {99999999999.9999, "99999999999.9999", "99999999999,9999"},  // 15 digits
        {999999999999.9999, "1000000000000", "1000000000000"},       // 16: rounded
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},  // 16 and more digits: rounded
        {123456.78901234567, "123456.789012346", "123456,789012346"},
        {5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},  // subnormal: fewer bits
        {2.2250738585072014e-308, "2.2250738585072E-308", "2,2250738585072E-308"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
        {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
    };
    // Inside the loop a bare comma is the locale declared at the top, while c.comma is the
    // expected text of that row. The value is streamed so that a failure names its row.
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(number(c.value), iso), c.point) << c.value;
        EXPECT_EQ(text_of(number(c.value), comma), c.comma) << c.value;
    }
}

// Rounding comes before trailing zeros and the sign are settled: 0.99999 becomes 1.0000 and then
// "1", and -0.00001 becomes zero and then "0".
TEST(CellText, CurrencyRoundedToFourDecimals) {
    const struct {
        double value;
        const char* point;
        const char* comma;
    } cases[] = {
        {12.5, "12.5", "12,5"},
        {1234567.891, "1234567.891", "1234567,891"},  // no thousands separators
        {-3, "-3", "-3"},
        {0.12345, "0.1235", "0,1235"},
        {0.99999, "1", "1"},
        {-0.00001, "0", "0"},  // no sign on an amount that rounds to zero
        {-0.25, "-0.25", "-0,25"},
        {1E20, "100000000000000000000", "100000000000000000000"},  // never scientific
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(currency(c.value), iso), c.point) << c.value;
        EXPECT_EQ(text_of(currency(c.value), comma), c.comma) << c.value;
    }
}

// Which parts appear depends on the serial. Midnight drops the time, and day 0 of the 1900 system,
// 1899-12-30, drops the date; when both hold, the time is kept, giving "00:00:00". In 12-hour form
// midnight is 12 AM and noon 12 PM.
TEST(CellText, DatesTimesAndBoth) {
    const struct {
        cell_value value;
        const char* iso;
        const char* comma;
        const char* us;
        const char* named;
    } cases[] = {
        {date({2026, 12, 15, 14, 3, 9}), "2026-12-15 14:03:09", "15.12.2026 14:03:09",
         "12/15/2026 2:03:09 PM", "Tue 15 Dec 2026 (Tuesday, December) 14.03.09 pm"},
        {date({2026, 12, 15, 0, 0, 0}), "2026-12-15", "15.12.2026", "12/15/2026",
         "Tue 15 Dec 2026 (Tuesday, December)"},
        {date({1899, 12, 30, 9, 5, 0}), "09:05:00", "09:05:00", "9:05:00 AM", " 9.05.00 am"},
        {date({1899, 12, 30, 0, 0, 0}), "00:00:00", "00:00:00", "12:00:00 AM", " 0.00.00 am"},
        {date({1900, 3, 1, 12, 0, 0}), "1900-03-01 12:00:00", "01.03.1900 12:00:00",
         "03/01/1900 12:00:00 PM", "Thu  1 Mar 1900 (Thursday, March) 12.00.00 pm"},
        {date({2001, 2, 3, 4, 5, 6}, date_system::d1904), "2001-02-03 04:05:06",
         "03.02.2001 04:05:06", "02/03/2001 4:05:06 AM",
         "Sat  3 Feb 2001 (Saturday, February)  4.05.06 am"},
        // Day 0 of the 1904 system is a real date, not a time alone.
        {date({1904, 1, 1, 0, 0, 0}, date_system::d1904), "1904-01-01", "01.01.1904",
         "01/01/1904", "Fri  1 Jan 1904 (Friday, January)"},
        // A year before 1000 still has four digits.
        {date({999, 5, 6, 0, 0, 0}), "0999-05-06", "06.05.0999", "05/06/0999",
         "Mon  6 May 0999 (Monday, May)"},
        // 23:59:59.7 rounds to the next midnight: the next day's date alone.
        {cell_value::make_number(cell_kind::date, 46371 + 86399.7 / 86400), "2026-12-16",
         "16.12.2026", "12/16/2026", "Wed 16 Dec 2026 (Wednesday, December)"},
        // Beyond 9999-12-31 no date exists: the number itself.
        {cell_value::make_number(cell_kind::date, 1e10), "10000000000", "10000000000",
         "10000000000", "10000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(c.value, iso), c.iso) << c.value.number;
        EXPECT_EQ(text_of(c.value, comma), c.comma) << c.value.number;
        EXPECT_EQ(text_of(c.value, us), c.us) << c.value.number;
        EXPECT_EQ(text_of(c.value, named), c.named) << c.value.number;
    }
}

TEST(CellText, TextsBooleansAndEmpty) {
    // Quotes, backslashes and outer spaces pass through untouched; escaping for SQL is a separate
    // step, done by append_escaped.
    EXPECT_EQ(text_of(cell_value::make_text("  it's \\ x "), comma), "  it's \\ x ");
    EXPECT_EQ(text_of(cell_value{}, comma), "");
    EXPECT_EQ(text_of(cell_value::make_number(cell_kind::boolean, 1), comma), "True");
    EXPECT_EQ(text_of(cell_value::make_number(cell_kind::boolean, 0), comma), "False");
}

TEST(CellText, AnErrorValueHasNoText) {
    cell_value v;
    v.kind = cell_kind::error;
    v.error_code = 0x2A;
    try {
        std::string out;
        // If nothing is thrown, FAIL records the failure and leaves the test. An exception of
        // another type isn't caught here and fails the test as well.
        append_cell_text(out, v, locale_format{});
        FAIL() << "an error value gave a text";
    } catch (const conversion_error& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (Error) into type (OleStr)");
    }
}

// The C locale's own date form is %m/%d/%y, so the ISO patterns expected here can't simply be
// copied from the system's data.
TEST(LocaleFormat, CLocalesAndUnknownOnesGiveIsoForms) {
    for (const char* name : {"C", "POSIX", "C.UTF-8", "", "xx_NOWHERE.UTF-8"}) {
        const locale_format f = locale_format::from_name(name);
        EXPECT_EQ(f.decimal_separator, ".") << name;
        EXPECT_EQ(f.date_pattern, "%Y-%m-%d") << name;
        EXPECT_EQ(f.time_pattern, "%H:%M:%S") << name;
    }
}

// The system's locale data, compiled into a private folder. Indian English dates carry a
// two-digit year ("%d/%m/%y"), which must come out with four, and its times a zone name
// ("%I:%M:%S %p %Z"), which a cell's time does not have; French numbers take a comma; a
// Latin-1 locale's month names reach the texts in UTF-8.
TEST(LocaleFormat, SystemLocaleDataWithFourDigitYears) {
    // Declared outside the block because they are used after it, when LOCPATH is unset and the
    // folder deleted. A locale_format must therefore keep working without the files it was read
    // from.
    locale_format in, fr, de;
    {
        const compiled_locales locales({"en_IN.UTF-8", "fr_FR.UTF-8", "de_DE.ISO-8859-1"});
        if (!locales.ready()) GTEST_SKIP() << "localedef or its sources missing";
        in = locale_format::from_name("en_IN.UTF-8");
        fr = locale_format::from_name("fr_FR.UTF-8");
        de = locale_format::from_name("de_DE.ISO-8859-1");
    }

    const cell_value when = date({2026, 12, 15, 14, 3, 9});
    // With %Z dropped, the space before it must go too: the text ends right after "PM".
    EXPECT_EQ(text_of(when, in), "15/12/2026 02:03:09 PM");
    EXPECT_EQ(text_of(number(2.5), in), "2.5");
    EXPECT_EQ(text_of(when, fr), "15/12/2026 14:03:09");
    EXPECT_EQ(text_of(number(2.5), fr), "2,5");
    EXPECT_EQ(text_of(currency(-1234.5), fr), "-1234,5");
    EXPECT_EQ(de.decimal_separator, ",");
    // A pattern with %B replaces the locale's own so that a month name is needed. The "ä" of
    // "März" is the single byte E4 in Latin-1 and must arrive as the two bytes C3 A4.
    de.date_pattern = "%d. %B %Y";
    EXPECT_EQ(text_of(date({2026, 3, 1, 0, 0, 0}), de), "01. M\xC3\xA4rz 2026");
}

}  // namespace
}  // namespace tabrovia
