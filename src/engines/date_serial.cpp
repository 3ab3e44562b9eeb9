/*
 * Converts between spreadsheet day serials, calendar dates and ISO 8601 text. Dates pass through a
 * day count from 1970-01-01, which the two civil helpers compute in integers, and the 1904 system
 * is an offset of 1462 applied at the edges. The text parser moves one shared position through
 * small readers that report failure, so malformed input ends in nullopt. civil_from_serial expects
 * a 1900-system serial: a 1904 one goes through serial_1900 first.
 */
#include "date_serial.h"

#include <charconv>
#include <cmath>

namespace tabrovia {
namespace {

constexpr double seconds_per_day = 86400.0;
constexpr long long epoch_1900_from_unix = -25569;  // 1899-12-30 counted from 1970-01-01
constexpr double days_1900_to_1904 = 1462.0;

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, so that the leap day falls at its end: 29 February is day
    // 365 of the year before, and 1 March is day 0.
    y -= m <= 2;
    // Negative years are shifted first because integer division truncates toward zero: year -1
    // must land in era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365, or the last days of a long cycle would count
    // as another year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula above: day 337 gives 1687 / 153 = 11, which is February, and its
    // first day.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// Reads exactly `digits` decimal digits at `pos`.
bool read_fixed(std::string_view text, std::size_t& pos, int digits, int& value) {
    if (pos + static_cast<std::size_t>(digits) > text.size()) return false;
    const char* first = text.data() + pos;
    // from_chars stops early at a character that is no digit, so "1a" read as two digits fails on
    // the end check; pos moves only on success.
    const auto [end, ec] = std::from_chars(first, first + digits, value);
    if (ec != std::errc() || end != first + digits) return false;
    pos += static_cast<std::size_t>(digits);
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// "HH:MM[:SS[.fff]]" as a fraction of a day.
bool read_time(std::string_view text, std::size_t& pos, double& day_fraction) {
    int h = 0, mi = 0, s = 0;
    if (!read_fixed(text, pos, 2, h) || !expect(text, pos, ':') || !read_fixed(text, pos, 2, mi))
        return false;
    double fraction = 0;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!read_fixed(text, pos, 2, s)) return false;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            double scale = 0.1;
            ++pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                fraction += (text[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
        }
    }
    // 24:00:00 is the end of a day; any later time of it, like a 30 February, is no time.
    if (h > 24 || mi > 59 || s > 60 || (h == 24 && (mi != 0 || s != 0 || fraction != 0)))
        return false;
    // 24:00:00 gives exactly 1, which after a date means midnight of the next day; second 60 is
    // let through, so 23:59:60 gives the same.
    day_fraction = (h * 3600.0 + mi * 60.0 + s + fraction) / seconds_per_day;
    return true;
}

// A zone designator ("Z", "+01:00", "-0500") is accepted and set aside: spreadsheets keep
// wall-clock times.
bool skip_zone(std::string_view text, std::size_t& pos) {
    // Succeeds only at the end of the text, which is how the callers reject anything trailing a
    // date or time.
    if (pos == text.size()) return true;
    if (text[pos] == 'Z') return ++pos == text.size();
    if (text[pos] != '+' && text[pos] != '-') return false;
    ++pos;
    int hh = 0, mm = 0;
    if (!read_fixed(text, pos, 2, hh)) return false;
    if (pos < text.size() && text[pos] == ':') ++pos;
    if (pos < text.size() && !read_fixed(text, pos, 2, mm)) return false;
    return pos == text.size();
}

}  // namespace

double serial_1900(double serial, date_system system) {
    return system == date_system::d1904 ? serial + days_1900_to_1904 : serial;
}

civil_time civil_from_serial(double serial) {
    // An OLE date keeps the time of day as the magnitude of the fraction, also before day 0:
    // -1.25 is 1899-12-29 06:00.
    double day_part = std::trunc(serial);
    long long seconds = std::llround(std::fabs(serial - day_part) * seconds_per_day);
    // Rounding can fill the day: 2.999999 yields 86400 seconds, carried to day 3 at 00:00:00 so
    // that the hour stays below 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        day_part += serial < 0 ? -1 : 1;
    }
    civil_time t;
    civil_from_days(static_cast<long long>(day_part) + epoch_1900_from_unix, t.year, t.month,
                    t.day);
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

double serial_from_civil(const civil_time& t, date_system system) {
    const double days = static_cast<double>(
        days_from_civil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
        epoch_1900_from_unix);
    const double serial = days + (t.hour * 3600.0 + t.minute * 60.0 + t.second) / seconds_per_day;
    return system == date_system::d1904 ? serial - days_1900_to_1904 : serial;
}

std::optional<double> serial_from_iso8601(std::string_view text, date_system system) {
    std::size_t pos = 0;
    double day_fraction = 0;
    if (text.size() >= 3 && text[2] == ':') {  // a time alone stands on day 0
        if (!read_time(text, pos, day_fraction) || !skip_zone(text, pos)) return std::nullopt;
        // For the 1904 system 06:00 becomes -1461.75, which serial_1900 turns back into 0.25 on
        // day 0.
        return system == date_system::d1904 ? day_fraction - days_1900_to_1904 : day_fraction;
    }
    civil_time t;
    if (!read_fixed(text, pos, 4, t.year) || !expect(text, pos, '-') ||
        !read_fixed(text, pos, 2, t.month) || !expect(text, pos, '-') ||
        !read_fixed(text, pos, 2, t.day))
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1) return std::nullopt;
    // A day the month does not have is no date: it is not rolled into the next month.
    civil_time last_day = t;
    // The month's length is the distance between two firsts: for February 2024 it is 29. December
    // wraps to January of the next year.
    last_day.day = 1;
    last_day.month = t.month % 12 + 1;
    last_day.year = t.year + (t.month == 12);
    const long long month_days = days_from_civil(last_day.year, static_cast<unsigned>(last_day.month), 1) -
                                 days_from_civil(t.year, static_cast<unsigned>(t.month), 1);
    if (t.day > month_days) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!read_time(text, pos, day_fraction)) return std::nullopt;
    }
    if (!skip_zone(text, pos)) return std::nullopt;
    // civil_time holds whole seconds, so the time is added as day_fraction instead, which keeps
    // the .5 of 14:03:09.5.
    t.hour = t.minute = t.second = 0;
    return serial_from_civil(t, system) + day_fraction;
}

}  // namespace tabrovia
