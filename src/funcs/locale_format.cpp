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
// %Y, since a two-digit year loses the century. A cell's time has no zone: %Z is dropped.
std::string spelled_out(std::string_view pattern, std::string_view ampm_pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        ++i;
        bool unpadded = false;
        if (pattern[i] == '-' || pattern[i] == '_' || pattern[i] == '0' || pattern[i] == '^' ||
            pattern[i] == '#') {
            unpadded = pattern[i] == '-';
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
            out += spelled_out(ampm_pattern.empty() ? "%I:%M:%S %p" : ampm_pattern, {});
            break;
        case 'Z': case 'z': break;
        case 'h': out += "%b"; break;
        default:
            out += '%';
            if (unpadded) out += '-';
            out += pattern[i];
        }
    }
    return out;
}

// The spelled-out pattern without the blanks that a dropped %Z leaves at either end.
std::string plain_pattern(std::string_view pattern, std::string_view ampm_pattern) {
    const std::string out = spelled_out(pattern, ampm_pattern);
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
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
    auto info = [&](nl_item item) { return std::string_view(nl_langinfo_l(item, loc.get())); };

    if (!info(RADIXCHAR).empty()) format.decimal_separator = info(RADIXCHAR);
    if (!info(D_FMT).empty()) format.date_pattern = plain_pattern(info(D_FMT), info(T_FMT_AMPM));
    if (!info(T_FMT).empty()) format.time_pattern = plain_pattern(info(T_FMT), info(T_FMT_AMPM));
    format.am = info(AM_STR);
    format.pm = info(PM_STR);
    for (int m = 0; m < 12; ++m) {
        format.abbreviated_months[static_cast<std::size_t>(m)] = info(ABMON_1 + m);
        format.months[static_cast<std::size_t>(m)] = info(MON_1 + m);
    }
    for (int d = 0; d < 7; ++d) {
        format.abbreviated_days[static_cast<std::size_t>(d)] = info(ABDAY_1 + d);
        format.days[static_cast<std::size_t>(d)] = info(DAY_1 + d);
    }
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
