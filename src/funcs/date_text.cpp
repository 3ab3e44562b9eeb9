#include "date_text.h"

#include <cmath>

#include "number_text.h"

namespace tabrovia {
namespace {

// The serials an OLE date can hold: 0100-01-01 up to the end of 9999-12-31. A number beyond
// them has no date form and is written as the plain number instead of an invented date.
constexpr double first_ole_serial = -657434.0;
constexpr double end_ole_serial = 2958466.0;

void append_number(std::string& out, int value, int width, char pad) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i) out += pad;
    while (count > 0) out += digits[--count];
}

// The last `width` decimal digits of `value` (not negative) at `at`, zeros before.
void put_digits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The ISO forms have fixed widths (a civil time's year is at most 9999): made in a buffer and
// appended at once, as a dump writes millions of them. Three numbers joined by `separator`,
// the first `first_width` digits wide, the others two.
void append_joined(std::string& out, int first, int first_width, char separator, int second,
                   int third) {
    char text[10];
    auto at = static_cast<std::size_t>(first_width);
    put_digits(text, first, first_width);
    text[at] = separator;
    put_digits(text + at + 1, second, 2);
    text[at + 3] = separator;
    put_digits(text + at + 4, third, 2);
    out.append(text, at + 6);
}

// The patterns of the C locale and of ISO 8601: written without reading the pattern.
constexpr std::string_view iso_date_pattern = "%Y-%m-%d";
constexpr std::string_view iso_time_pattern = "%H:%M:%S";

// 0 for Sunday (Sakamoto's method, proleptic Gregorian, years from 1 on).
int weekday(int year, int month, int day) {
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

void append_pattern(std::string& out, std::string_view pattern, const civil_time& t,
                    const locale_format& loc) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        bool unpadded = pattern[++i] == '-';
        if (unpadded && ++i == pattern.size()) break;
        const int width = unpadded ? 0 : 2;
        const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        switch (pattern[i]) {
        case 'Y': append_number(out, t.year, 4, '0'); break;
        case 'm': append_number(out, t.month, width, '0'); break;
        case 'd': append_number(out, t.day, width, '0'); break;
        case 'e': append_number(out, t.day, width, ' '); break;
        case 'b': out += loc.abbreviated_months[static_cast<std::size_t>(t.month - 1)]; break;
        case 'B': out += loc.months[static_cast<std::size_t>(t.month - 1)]; break;
        case 'a':
            out += loc.abbreviated_days[static_cast<std::size_t>(weekday(t.year, t.month, t.day))];
            break;
        case 'A': out += loc.days[static_cast<std::size_t>(weekday(t.year, t.month, t.day))]; break;
        case 'H': append_number(out, t.hour, width, '0'); break;
        case 'k': append_number(out, t.hour, width, ' '); break;
        case 'I': append_number(out, hour12, width, '0'); break;
        case 'l': append_number(out, hour12, width, ' '); break;
        case 'M': append_number(out, t.minute, width, '0'); break;
        case 'S': append_number(out, t.second, width, '0'); break;
        case 'p': out += t.hour < 12 ? loc.am : loc.pm; break;
        case 'P':
            for (const char c : t.hour < 12 ? loc.am : loc.pm)
                out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '%': out += '%'; break;
        default:  // a directive of no use to a date: kept as written
            out += '%';
            if (unpadded) out += '-';
            out += pattern[i];
        }
    }
}

}  // namespace

std::optional<civil_time> civil_in_range(double serial, date_system system) {
    const double ole = serial_1900(serial, system);
    if (!(ole >= first_ole_serial && ole < end_ole_serial)) return std::nullopt;
    civil_time t = civil_from_serial(ole);
    if (t.year > 9999) t = civil_time{9999, 12, 31, 23, 59, 59};
    return t;
}

std::optional<long long> duration_seconds(double days) {
    if (!(days >= first_ole_serial && days < end_ole_serial)) return std::nullopt;
    return std::llround(days * 86400.0);
}

void append_iso_duration(std::string& out, long long seconds) {
    if (seconds < 0) out += '-';
    const long long magnitude = seconds < 0 ? -seconds : seconds;
    // At most 2958466 days: the hours fit an int.
    append_number(out, static_cast<int>(magnitude / 3600), 2, '0');
    out += ':';
    append_number(out, static_cast<int>(magnitude / 60 % 60), 2, '0');
    out += ':';
    append_number(out, static_cast<int>(magnitude % 60), 2, '0');
}

void append_iso_year(std::string& out, const civil_time& t) { append_number(out, t.year, 4, '0'); }

void append_iso_date(std::string& out, const civil_time& t) {
    append_joined(out, t.year, 4, '-', t.month, t.day);
}

void append_iso_time(std::string& out, const civil_time& t) {
    append_joined(out, t.hour, 2, ':', t.minute, t.second);
}

void append_date_text(std::string& out, double serial, date_system system,
                      const locale_format& loc) {
    const std::optional<civil_time> in_range = civil_in_range(serial, system);
    if (!in_range) {
        append_general_number(out, serial, loc.decimal_separator);
        return;
    }
    const civil_time& t = *in_range;
    const bool day_zero = t.year == 1899 && t.month == 12 && t.day == 30;
    const bool midnight = t.hour == 0 && t.minute == 0 && t.second == 0;
    if (!day_zero) {
        if (loc.date_pattern == iso_date_pattern)
            append_iso_date(out, t);
        else
            append_pattern(out, loc.date_pattern, t, loc);
    }
    if (day_zero || !midnight) {
        if (!day_zero) out += ' ';
        if (loc.time_pattern == iso_time_pattern)
            append_iso_time(out, t);
        else
            append_pattern(out, loc.time_pattern, t, loc);
    }
}

}  // namespace tabrovia
