/*
 * Reads a whole typed text as a 32-bit signed number, or gives nothing. The sign is taken first,
 * then the prefix chooses hexadecimal or decimal; both branches gather digits in 64 bits and stop
 * once past their limit, so long input cannot overflow.
 */
#include "whole_number.h"

namespace tabrovia {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> read_whole_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);

    std::size_t prefix = 0;
    if (rest.starts_with("0x") || rest.starts_with("0X")) prefix = 2;
    else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) prefix = 1;

    if (prefix != 0) {
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : digits) {
            const int d = hex_digit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        auto bits = static_cast<std::uint32_t>(value);
        // Unsigned negation wraps: "$FFFFFFFF" is -1, and "-$FFFFFFFF" is 1.
        if (negative) bits = ~bits + 1u;
        return static_cast<std::int32_t>(bits);
    }

    if (rest.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the largest positive number passes here because the sign is applied later:
        // "-2147483648" is accepted, "2147483648" is refused below.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace tabrovia
