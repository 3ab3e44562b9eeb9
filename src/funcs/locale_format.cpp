#include "locale_format.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tabrovia {
namespace {

struct locale_deleter {
    void operator()(locale_t loc) const { freelocale(loc); }
};
using locale_handle = std::unique_ptr<std::remove_pointer_t<locale_t>, locale_deleter>;

bool is_c_locale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// Rewrites a glibc date or time pattern into the few directives the cell texts write: the
// composite ones are spelled out, the E and O modifiers dropped, and every year form becomes
// %Y, since a two-digit year loses the century.
std::string plain_pattern(std::string_view pattern, std::string_view ampm_pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        ++i;
        std::string flag;
        if (pattern[i] == '-' || pattern[i] == '_' || pattern[i] == '0' || pattern[i] == '^' ||
            pattern[i] == '#') {
            if (pattern[i] == '-') flag = "-";
            if (++i == pattern.size()) break;
        }
        if ((pattern[i] == 'E' || pattern[i] == 'O') && i + 1 < pattern.size()) ++i;
        switch (pattern[i]) {
        case 'y': case 'Y': case 'g': case 'G': out += "%Y"; break;
        case 'F': out += "%Y-%m-%d"; break;
        case 'D': out += "%m/%d/%Y"; break;
        case 'T': out += "%H:%M:%S"; break;
        case 'R': out += "%H:%M"; break;
        case 'r':
            out += plain_pattern(ampm_pattern.empty() ? "%I:%M:%S %p" : ampm_pattern, {});
            break;
        default:
            out += '%';
            out += flag;
            out += pattern[i];
        }
    }
    return out;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

locale_format locale_format::from_name(const std::string& name) {
    locale_format format;
    if (is_c_locale(name)) return format;
    const locale_handle loc(newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, name.c_str(), nullptr));
    if (!loc) return format;  // not installed: the C forms

    const std::string_view radix = nl_langinfo_l(RADIXCHAR, loc.get());
    if (!radix.empty()) format.decimal_separator = radix;
    const std::string_view ampm = nl_langinfo_l(T_FMT_AMPM, loc.get());
    const std::string_view date = nl_langinfo_l(D_FMT, loc.get());
    const std::string_view time = nl_langinfo_l(T_FMT, loc.get());
    if (!date.empty()) format.date_pattern = plain_pattern(date, ampm);
    if (!time.empty()) format.time_pattern = plain_pattern(time, ampm);
    format.am = nl_langinfo_l(AM_STR, loc.get());
    format.pm = nl_langinfo_l(PM_STR, loc.get());
    return format;
}

const locale_format& locale_format::user_default() {
    static const locale_format format = [] {
        const std::string all = environment("LC_ALL");
        const std::string lang = environment("LANG");
        auto category = [&](const char* variable) {
            if (!all.empty()) return all;
            const std::string value = environment(variable);
            return value.empty() ? lang : value;
        };
        locale_format made = from_name(category("LC_TIME"));
        made.decimal_separator = from_name(category("LC_NUMERIC")).decimal_separator;
        return made;
    }();
    return format;
}

}  // namespace tabrovia
