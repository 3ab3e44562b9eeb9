#pragma once
// The text of a date-and-time value, as the cell text rule writes it.

#include <optional>
#include <string>

#include "../engines/cell_value.h"
#include "../engines/date_serial.h"
#include "locale_format.h"

namespace tabrovia {

// The locale's date, one blank and its time with seconds; the date alone at midnight; the
// time alone on day 0 (1899-12-30) of the 1900 scale. `serial` counts in `system`.
void append_date_text(std::string& out, double serial, date_system system,
                      const locale_format& loc);

// The calendar date and time of `serial` (counted in `system`), or none beyond the dates a
// date text can hold (0100-01-01 to 9999-12-31): such a number is written as a number. The
// rounding to the second stops at 9999-12-31 23:59:59.
std::optional<civil_time> civil_in_range(double serial, date_system system);

// The signed hours, minutes and seconds of `days`, as a TIME value: whole days count as
// 24 hours each ("36:00:00" for 1.5). None beyond the serials civil_in_range takes.
std::optional<long long> duration_seconds(double days);
void append_iso_duration(std::string& out, long long seconds);

// ISO 8601 texts as SQL servers read them: "YYYY-MM-DD", "HH:MM:SS" and "YYYY".
void append_iso_date(std::string& out, const civil_time& t);
void append_iso_year(std::string& out, const civil_time& t);
void append_iso_time(std::string& out, const civil_time& t);

}  // namespace tabrovia
