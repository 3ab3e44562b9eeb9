#pragma once
// A text as utf8mb4_general_ci compares it, the collation of the tables Tabrovia makes: two
// texts are equal under it exactly when their keys are equal, so that the key check finds the
// values that the server's unique index would refuse as duplicates ('abc' and 'ABC ',
// 'resume' and 'résumé') by hashing keys.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabrovia {

// The weight of character `c` (at most U+10FFFF).
std::uint16_t general_ci_weight(char32_t c);

// Appends the key of `text` to `out`: the weight of each character, the trailing spaces left
// out (the collation pads with spaces). A text that is not UTF-8 (which
// the server refuses) keeps its bytes, marked apart, since no character of it can be weighed.
void append_general_ci_key(std::string& out, std::string_view text);

}  // namespace tabrovia
