#pragma once
// The few facts of the user's locale that the cell texts depend on.

#include <array>
#include <string>

namespace tabrovia {

struct locale_format {
    std::string decimal_separator = ".";
    // strftime-like patterns using only %Y %m %d %e %b %B %a %A %H %I %k %l %M %S %p %P %%
    // (a '-' after the '%' drops the padding); the year always has four digits.
    std::string date_pattern = "%Y-%m-%d";
    std::string time_pattern = "%H:%M:%S";  // with seconds
    std::string am = "AM";                  // what %p writes before and after noon
    std::string pm = "PM";
    // Names that %b, %B (January first) and %a, %A (Sunday first) write.
    std::array<std::string, 12> abbreviated_months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> months{"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
    std::array<std::string, 7> abbreviated_days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> days{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

    // Built from a POSIX locale name such as "de_DE.UTF-8" with the system's locale data;
    // "C", "POSIX", their variants ("C.UTF-8") and locales that are not installed give the
    // fields' defaults above.
    static locale_format from_name(const std::string& name);

    // The process's locale: LC_ALL, else LC_NUMERIC / LC_TIME, else LANG. Built once.
    static const locale_format& user_default();
};

}  // namespace tabrovia
