/*
 * Parses date, time and year texts strictly from left to right and gives nothing when a part is
 * missing, out of range or followed by anything more. The small readers share a position that they
 * move forward as they match. read_iso_civil and read_iso_time chain them so that the first
 * failure ends the parse, then demand that the position stands at the end of the text.
 */
#include "iso_value.h"

#include <cmath>

namespace tabrovia {
namespace {

// Exactly `count` digits at `pos`.
bool read_digits(std::string_view text, std::size_t& pos, int count, int& value) {
    // On failure pos stays where the reading stopped, so a caller that wants to go on must pass a
    // copy.
    value = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    // A mismatch leaves pos alone, which lets read_iso_time use this for its optional sign.
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not. The month indexes the table, so it must already be 1 to
    // 12.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool read_clock(std::string_view text, std::size_t& pos, civil_time& t) {
    return read_digits(text, pos, 2, t.hour) && expect(text, pos, ':') &&
           read_digits(text, pos, 2, t.minute) && expect(text, pos, ':') &&
           read_digits(text, pos, 2, t.second) && t.hour < 24 && t.minute < 60 && t.second < 60;
}

// One or two digits, as the server reads a month or a day.
bool read_short_number(std::string_view text, std::size_t& pos, int& value) {
    if (!read_digits(text, pos, 1, value)) return false;
    int second = 0;
    // The second digit is tried on a copy: in "5-" the try fails and pos still stands at the dash.
    std::size_t at = pos;
    if (read_digits(text, at, 1, second)) {
        value = value * 10 + second;
        pos = at;
    }
    return true;
}

// A second's fraction of zeros only, which loses nothing in a field without fractions.
bool skip_zero_fraction(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '.') return true;
    ++pos;
    const std::size_t first = pos;
    while (pos < text.size() && text[pos] == '0') ++pos;
    // A point without a zero behind it fails here; ".05" passes, but pos stops at the 5 and the
    // caller's check for the end refuses it.
    return pos > first;
}

}  // namespace

bool is_year_number(double x) { return x == 0 || (x >= 1901 && x <= 2155 && x == std::trunc(x)); }

std::optional<civil_time> read_iso_civil(std::string_view text, field_family family) {
    civil_time t{0, 1, 1, 0, 0, 0};
    std::size_t pos = 0;
    if (!read_digits(text, pos, 4, t.year)) return std::nullopt;
    if (family == field_family::year) {
        if (pos != text.size()) return std::nullopt;
        return t;
    }
    if (!expect(text, pos, '-') || !read_short_number(text, pos, t.month) ||
        !expect(text, pos, '-') || !read_short_number(text, pos, t.day))
        return std::nullopt;
    // The month is checked first, because days_in_month relies on it.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month))
        return std::nullopt;
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
        ++pos;
        if (!read_clock(text, pos, t) || !skip_zero_fraction(text, pos)) return std::nullopt;
        // A DATE given a time would lose it: only midnight loses nothing.
        if (family == field_family::date && (t.hour != 0 || t.minute != 0 || t.second != 0))
            return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    return t;
}

std::optional<long long> read_iso_time(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = expect(text, pos, '-');
    long long hours = 0;
    const std::size_t first = pos;
    // A fourth digit is left unread and then fails the test for the colon.
    while (pos < text.size() && pos - first < 3 && text[pos] >= '0' && text[pos] <= '9')
        hours = hours * 10 + (text[pos++] - '0');
    int minutes = 0, seconds = 0;
    if (pos == first || !expect(text, pos, ':') || !read_digits(text, pos, 2, minutes) ||
        !expect(text, pos, ':') || !read_digits(text, pos, 2, seconds) || pos != text.size() ||
        minutes > 59 || seconds > 59)
        return std::nullopt;
    const long long total = hours * 3600 + minutes * 60 + seconds;
    // "-1:02:03" gives 3600 + 120 + 3 = 3723, returned as -3723. Three digits of hours can exceed
    // max_time_seconds: "999:59:59" gives 3599999.
    return negative ? -total : total;
}

std::string_view iso_form_words(field_family family) {
    switch (family) {
    case field_family::date: return "YYYY-MM-DD";
    case field_family::time: return "HH:MM:SS";
    case field_family::year: return "YYYY";
    default: return "YYYY-MM-DD HH:MM:SS";
    }
}

}  // namespace tabrovia
