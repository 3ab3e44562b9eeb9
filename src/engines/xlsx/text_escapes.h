#pragma once
// Spreadsheet text escapes (ECMA-376 Part 1, 22.9.2.19 ST_Xstring): a character that XML cannot
// carry is written "_xHHHH_", its UTF-16 code unit in hex; "_x005F_" escapes an underscore.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabrovia::xlsx {

// Appends `raw` to `out` as UTF-8 with every "_xHHHH_" decoded; surrogate pairs written as two
// escapes join into one character, a lone surrogate becomes U+FFFD.
void append_unescaped(std::string& out, std::string_view raw);

// Appends code point `c` (at most U+10FFFF) as UTF-8.
void append_utf8(std::string& out, std::uint32_t c);

}  // namespace tabrovia::xlsx
