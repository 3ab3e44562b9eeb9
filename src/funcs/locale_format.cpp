#include "locale_format.h"

#include <iconv.h>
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

// The locale's texts in UTF-8, whatever its own character set (a "de_DE" locale writes
// "März" in ISO-8859-1): the script and the server take UTF-8 only.
class utf8_converter {
public:
    explicit utf8_converter(const char* codeset)
        : cd_(std::string_view(codeset) == "UTF-8" ? invalid() : iconv_open("UTF-8", codeset)) {}
    ~utf8_converter() {
        if (cd_ != invalid()) iconv_close(cd_);
    }
    utf8_converter(const utf8_converter&) = delete;
    utf8_converter& operator=(const utf8_converter&) = delete;

    // `text` converted, or `fallback` when it cannot be.
    std::string operator()(std::string_view text, const std::string& fallback) const {
        if (cd_ == invalid()) return std::string(text);
        std::string out(text.size() * 4, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t in_left = text.size();
        char* put = out.data();
        std::size_t out_left = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &in, &in_left, &put, &out_left) == static_cast<std::size_t>(-1))
            return fallback;
        out.resize(out.size() - out_left);
        return out;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

locale_format locale_format::from_name(const std::string& name) {
    locale_format format;
    if (is_c_locale(name)) return format;
    // LC_CTYPE too: it says the character set that the names are written in.
    const locale_handle loc(
        newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_TIME_MASK, name.c_str(), nullptr));
    if (!loc) return format;  // not installed: the C forms
    const utf8_converter utf8(nl_langinfo_l(CODESET, loc.get()));
    auto info = [&](nl_item item) { return std::string_view(nl_langinfo_l(item, loc.get())); };
    auto set = [&](std::string& field, nl_item item) { field = utf8(info(item), field); };

    if (!info(RADIXCHAR).empty()) set(format.decimal_separator, RADIXCHAR);
    if (!info(D_FMT).empty()) format.date_pattern = plain_pattern(info(D_FMT), info(T_FMT_AMPM));
    if (!info(T_FMT).empty()) format.time_pattern = plain_pattern(info(T_FMT), info(T_FMT_AMPM));
    format.date_pattern = utf8(format.date_pattern, locale_format{}.date_pattern);
    format.time_pattern = utf8(format.time_pattern, locale_format{}.time_pattern);
    set(format.am, AM_STR);
    set(format.pm, PM_STR);
    for (int m = 0; m < 12; ++m) {
        set(format.abbreviated_months[static_cast<std::size_t>(m)], ABMON_1 + m);
        set(format.months[static_cast<std::size_t>(m)], MON_1 + m);
    }
    for (int d = 0; d < 7; ++d) {
        set(format.abbreviated_days[static_cast<std::size_t>(d)], ABDAY_1 + d);
        set(format.days[static_cast<std::size_t>(d)], DAY_1 + d);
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
