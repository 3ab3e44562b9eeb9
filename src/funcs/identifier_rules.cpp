// The rules every name passes before it reaches a statement. Texts are UTF-8; the rules are
// those of UTF-16 code units: a blank is a unit up to U+0020, and lower-casing is the Unicode
// simple mapping. Outside A-Z only two characters lower-case into a-z: U+0130 (to 'i') and
// U+212A KELVIN SIGN (to 'k'). Every other non-ASCII character, a character outside the Basic
// Multilingual Plane (two code units) included, is dropped by the filter and fails
// valid_start, so the rules need no decoding beyond recognising those two.

#include <string>
#include <string_view>

#include "myfuns.h"

namespace tabrovia {
namespace {

constexpr std::string_view dotted_capital_i = "\xC4\xB0";  // U+0130
constexpr std::string_view kelvin_sign = "\xE2\x84\xAA";     // U+212A

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// The a-z letter that the non-ASCII character at the start of `s` lower-cases to, or 0 when
// it has none. `length` receives the bytes that character occupies when it maps.
char non_ascii_letter(std::string_view s, std::size_t& length) {
    if (s.starts_with(dotted_capital_i)) {
        length = dotted_capital_i.size();
        return 'i';
    }
    if (s.starts_with(kelvin_sign)) {
        length = kelvin_sign.size();
        return 'k';
    }
    return 0;
}

}  // namespace

std::string myfuns::spchar_filter(const std::string& str) {
    std::string_view s = str;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);

    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char c = ascii_lower(s[i]);
        if (static_cast<unsigned char>(c) < 0x80) {
            if (is_letter(c) || (c >= '0' && c <= '9') || c == '_')
                out += c;
            else if (c == ' ')
                out += '_';
            ++i;
            continue;
        }
        std::size_t length = 0;
        if (const char letter = non_ascii_letter(s.substr(i), length)) {
            out += letter;
            i += length;
        } else {
            ++i;  // any other byte of a non-ASCII character is dropped
        }
    }
    return out;
}

bool myfuns::valid_start(const std::string& row_name) {
    if (row_name.empty()) return false;
    std::size_t length = 0;
    return is_letter(ascii_lower(row_name.front())) || non_ascii_letter(row_name, length) != 0;
}

bool myfuns::isnumeric(const std::string& S) {
    for (const char c : S)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace tabrovia
