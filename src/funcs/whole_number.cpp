#include "whole_number.h"

namespace tabrovia {

namespace {

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of `rest`, or 0 when there is none.
std::size_t hex_prefix_length(std::string_view rest) {
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) return 1;
    if (rest.starts_with("0x") || rest.starts_with("0X")) return 2;
    return 0;
}

}  // namespace

std::optional<std::int32_t> read_whole_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);

    if (const std::size_t prefix = hex_prefix_length(rest); prefix > 0) {
        rest.remove_prefix(prefix);
        if (rest.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : rest) {
            const int digit = hex_digit_value(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
            if (value > UINT32_MAX) return std::nullopt;
        }
        // The sign applies to the 32-bit pattern, so "-$FFFFFFFF" wraps round to 1.
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    if (rest.empty()) return std::nullopt;
    // Accumulated as a magnitude so that -2147483648 is in range while 2147483648 is not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : INT32_MAX;
    std::uint64_t magnitude = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

}  // namespace tabrovia
