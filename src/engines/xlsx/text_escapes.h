#pragma once
// Spreadsheet text escapes (ECMA-376 Part 1, 22.9.2.19 ST_Xstring): a character that XML cannot
// carry is written "_xHHHH_", its UTF-16 code unit in hex; "_x005F_" escapes an underscore.
// Written for any string type: the shared strings gather into a buffer on huge pages.

#include <cstdint>
#include <string_view>

#include "../utf8_text.h"

namespace tabrovia::xlsx {

namespace detail {

// The code unit of an escape at the start of `s`, or -1 when `s` does not begin with one.
inline int escape_at(std::string_view s) {
    if (s.size() < 7 || s[0] != '_' || s[1] != 'x' || s[6] != '_') return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const char c = s[static_cast<std::size_t>(i)];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace detail

// Appends `raw` to `out` as UTF-8 with every "_xHHHH_" decoded; surrogate pairs written as two
// escapes join into one character, a lone surrogate becomes U+FFFD.
template <class String>
void append_unescaped(String& out, std::string_view raw) {
    for (;;) {
        const auto underscore = raw.find('_');
        if (underscore == std::string_view::npos) break;
        out.append(raw.substr(0, underscore));
        raw.remove_prefix(underscore);
        const int unit = detail::escape_at(raw);
        if (unit < 0) {
            out.push_back('_');
            raw.remove_prefix(1);
            continue;
        }
        raw.remove_prefix(7);
        if (unit >= 0xD800 && unit < 0xDC00) {
            const int low = detail::escape_at(raw);
            if (low >= 0xDC00 && low < 0xE000) {
                raw.remove_prefix(7);
                append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                                     (static_cast<std::uint32_t>(low) - 0xDC00));
                continue;
            }
            append_utf8(out, 0xFFFD);
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, static_cast<std::uint32_t>(unit));
        }
    }
    out.append(raw);
}

}  // namespace tabrovia::xlsx
