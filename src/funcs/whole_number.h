#pragma once
// Reading a typed text as a 32-bit signed whole number, as the field length and port boxes do.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabrovia {

// Accepts optional leading spaces, an optional "+" or "-", and then either decimal digits whose
// value lies within the 32-bit signed range, or a hexadecimal prefix ("$", "x", "X", "0x",
// "0X") and at least one hexadecimal digit with a value of at most 32 bits, taken as a 32-bit
// two's-complement number ("$FFFFFFFF" is -1). Nothing may follow the digits: a trailing blank,
// a decimal point or any other character, like the empty text, gives no number.
std::optional<std::int32_t> read_whole_number(std::string_view text);

}  // namespace tabrovia
