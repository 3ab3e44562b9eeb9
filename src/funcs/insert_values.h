#pragma once
// An INSERT's list of one row's values read back, for the ways that send the same values in
// another form (a LOAD DATA stream, bound parameters): where each value ends, and the bytes a
// quoted text stands for. The values are those append_field_value writes: NULL, a bare
// number, or a text quoted and escaped as append_escaped escapes.

#include <cstddef>
#include <string>
#include <string_view>

namespace tabrovia {

// The end of the value that starts at `at`: a quoted text runs to its unescaped closing
// quote, NULL and bare numbers to the next comma.
std::size_t insert_value_end(std::string_view values, std::size_t at);

// Appends the bytes that `literal`, a quoted text (quotes included), stands for.
void append_unquoted(std::string& out, std::string_view literal);

}  // namespace tabrovia
