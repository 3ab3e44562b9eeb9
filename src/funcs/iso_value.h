#pragma once
// The texts that the date fields read as their values: the ISO forms that MariaDB and MySQL
// take in strict mode without changing them, nothing else.

#include <optional>
#include <string_view>

#include "../engines/date_serial.h"
#include "field_type_rule.h"

namespace tabrovia {

// TIME holds -838:59:59 to 838:59:59.
inline constexpr long long max_time_seconds = 838LL * 3600 + 59 * 60 + 59;

// The calendar date (and time) of a text for a DATE ("YYYY-MM-DD"), DATETIME or TIMESTAMP
// ("YYYY-MM-DD" with an optional " HH:MM:SS" or "THH:MM:SS", a fraction of zeros after the
// seconds) or YEAR ("YYYY") field: a real date of the proleptic calendar, a time of the day;
// the month and the day of one or two digits; a DATE's time only at midnight. None for any
// other text.
std::optional<civil_time> read_iso_civil(std::string_view text, field_family family);

// Whether a number cell in a YEAR field is the year itself: 1901 to 2155, or 0 for 0000.
bool is_year_number(double x);

// The seconds of a TIME text "[-]H:MM:SS", one to three digits of hours.
std::optional<long long> read_iso_time(std::string_view text);

// The form a date field reads, for a message ("YYYY-MM-DD").
std::string_view iso_form_words(field_family family);

}  // namespace tabrovia
