#pragma once
// Spreadsheet date serials: days since the epoch of the workbook's date system, the time of day
// as the fraction. In the 1900 system the serial counts as an OLE date (day 0 is 1899-12-30),
// which matches what spreadsheets show from 1900-03-01 on; before that they count a
// 29 February 1900 that never was, so their serials 1 to 60 read one day earlier here.
// The 1904 system's serial is the 1900 serial less 1462 days.

#include <optional>
#include <string_view>

#include "cell_value.h"

namespace tabrovia {

struct civil_time {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// The serial of the 1900 system for a serial of `system`.
double serial_1900(double serial, date_system system);

// The calendar date and time of a 1900-system serial, rounded to the nearest second.
civil_time civil_from_serial(double serial_1900);

// The serial (in `system`) of a calendar date and time.
double serial_from_civil(const civil_time& t, date_system system);

// An ISO 8601 date, date-time or time ("2026-12-15", "2026-12-15T14:03:09.5Z", "14:03:09")
// as a serial of `system`; nullopt when the text is not such a value.
std::optional<double> serial_from_iso8601(std::string_view text, date_system system);

}  // namespace tabrovia
