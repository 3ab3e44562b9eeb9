#pragma once
// A text as utf8mb4_general_ci compares it, the collation of the tables Tabrovia makes: two
// texts are equal under it exactly when their keys are equal, so that the key check finds the
// values that the server's unique index would refuse as duplicates ('abc' and 'ABC ',
// 'resume' and 'résumé') by hashing keys.

#include <string>
#include <string_view>

namespace tabrovia {

// Appends the key of `text` to `out`: the weight of each character, two bytes each, the
// trailing spaces left out (the collation pads with spaces). A text that is not UTF-8 (which
// the server refuses) keeps its bytes, marked apart, since no character of it can be weighed.
void append_general_ci_key(std::string& out, std::string_view text);

}  // namespace tabrovia
