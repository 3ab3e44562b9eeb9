#pragma once
// The few facts of the user's locale that the cell texts depend on.

#include <string>

namespace tabrovia {

struct locale_format {
    std::string decimal_separator = ".";
    std::string date_pattern = "%Y-%m-%d";  // strftime pattern; the year always has four digits
    std::string time_pattern = "%H:%M:%S";  // with seconds

    // Built from a POSIX locale name such as "de_DE.UTF-8"; "C" and "POSIX" give the fields'
    // defaults above.
    static locale_format from_name(const std::string& name);

    // The process's locale: LC_ALL, else LC_NUMERIC / LC_TIME, else LANG. Built once.
    static const locale_format& user_default();
};

}  // namespace tabrovia
