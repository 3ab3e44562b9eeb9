#pragma once
// A number text read as the server reads a number literal or a text stored into a number
// column: its exact decimal digits, so that a value is held against an integer or DECIMAL
// column without the rounding of a double.

#include <optional>
#include <string>
#include <string_view>

namespace tabrovia {

// The value 0.DIGITS x 10^point: digits without leading or trailing zeros (none for zero).
struct decimal_number {
    bool negative = false;
    std::string digits;
    long point = 0;

    // The digits before the point and the significant ones after it.
    std::size_t whole_digits() const;
    std::size_t fraction_digits() const;
};

// "[+-]digits[.digits][(e|E)[+-]digits]", with a digit before or after the point; none for
// any other text.
std::optional<decimal_number> read_decimal(std::string_view text);

// `n` rounded to `scale` decimals, halves away from zero, as the server stores a decimal
// value into a column with fewer decimals.
decimal_number round_decimal(const decimal_number& n, int scale);

// The plain notation of `n` ("-1234.5", "0.001", "0"). Only for values of a few dozen digits:
// the text holds every zero up to the point.
std::string decimal_text(const decimal_number& n);

// Whether the whole number `n` (no fraction digits) lies from -least to greatest, both given
// as their digits.
bool whole_within(const decimal_number& n, std::string_view least, std::string_view greatest);

}  // namespace tabrovia
