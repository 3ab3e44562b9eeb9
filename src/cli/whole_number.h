#pragma once
// Whole-number reading of a typed text, as the port box is read: optional leading spaces, an
// optional sign, then decimal digits within the 32-bit signed range, or a hexadecimal prefix
// ("$", "x", "X", "0x", "0X") and at most 32 bits of hexadecimal digits taken as two's
// complement. Nothing may follow.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabrovia {

std::optional<std::int32_t> read_whole_number(std::string_view text);

}  // namespace tabrovia
