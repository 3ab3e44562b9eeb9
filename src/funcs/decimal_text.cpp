/*
 * Reads a number text into exact decimal digits, rounds it, writes it in plain notation and holds
 * it against whole limits, with no binary floating point on the way. The functions share one form,
 * 0.DIGITS x 10^point: "-1234.50" is digits 12345 with point 4, and zero has no digits, point 0
 * and no minus. Reading and rounding end in trim, which restores that form, and the digit counts,
 * the writer and the limit test rely on it.
 */
#include "decimal_text.h"

#include <algorithm>
#include <charconv>

namespace tabrovia {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An exponent beyond this puts any value far outside every column's range (or rounds it to
// zero in any column): clamping it keeps the point small whatever a text says.
constexpr long exponent_limit = 100000;

// A leading zero dropped lowers the point by one, a trailing one leaves it alone: "0.05" arrives
// as digits 005 with point 1 and leaves as digits 5 with point -1. Zeros alone reset the number,
// sign included, so callers set the sign again afterwards.
void trim(decimal_number& n) {
    const std::size_t first = n.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        n = decimal_number{};
        return;
    }
    n.digits.erase(0, first);
    n.point -= static_cast<long>(first);
    n.digits.erase(n.digits.find_last_not_of('0') + 1);
}

// Compares two digit strings of whole numbers without leading zeros.
int compare_whole(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

std::size_t decimal_number::whole_digits() const {
    return digits.empty() ? 0 : static_cast<std::size_t>(std::max(point, 0L));
}

std::size_t decimal_number::fraction_digits() const {
    // A negative point adds the zeros between the point and the first digit: 0.001 is digits 1
    // with point -2, so 1 + 2 = 3 decimals.
    const long fraction = static_cast<long>(digits.size()) - point;
    return static_cast<std::size_t>(std::max(fraction, 0L));
}

std::optional<decimal_number> read_decimal(std::string_view text) {
    decimal_number n;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) n.negative = text[pos++] == '-';
    bool any_digit = false;
    while (pos < text.size() && is_digit(text[pos])) {
        n.digits += text[pos++];
        any_digit = true;
    }
    n.point = static_cast<long>(n.digits.size());
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && is_digit(text[pos])) {
            n.digits += text[pos++];
            any_digit = true;
        }
    }
    if (!any_digit) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negative_exponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negative_exponent = text[pos++] == '-';
        // An "e" without digits after it spoils the whole text instead of ending the number before
        // it.
        if (pos == text.size() || !is_digit(text[pos])) return std::nullopt;
        long exponent = 0;
        while (pos < text.size() && is_digit(text[pos]))
            exponent = std::min(exponent * 10 + (text[pos++] - '0'), exponent_limit);
        n.point += negative_exponent ? -exponent : exponent;
    }
    if (pos != text.size()) return std::nullopt;
    const bool negative = n.negative;
    trim(n);
    n.negative = negative && !n.digits.empty();
    return n;
}

decimal_number round_decimal(const decimal_number& n, int scale) {
    // Past this line point + scale is less than the number of digits, so the digit at `keep`, the
    // first one dropped, exists.
    if (n.fraction_digits() <= static_cast<std::size_t>(scale)) return n;
    const long keep = n.point + scale;  // digits kept
    decimal_number out;
    out.negative = n.negative;
    // Here the first dropped decimal is a zero before the digits, so nothing rounds up: 0.004 to 1
    // decimal has point -2 and keep -1.
    if (keep < 0) return decimal_number{};
    out.digits = n.digits.substr(0, static_cast<std::size_t>(keep));
    out.point = n.point;
    if (n.digits[static_cast<std::size_t>(keep)] >= '5') {
        // Carry from the last kept digit; a carry out of the first makes one digit more.
        std::size_t i = out.digits.size();
        while (i > 0 && out.digits[i - 1] == '9') out.digits[--i] = '0';
        // Every kept digit was a 9, or none was kept: 9.96 to 1 decimal goes from 99 to 00 to 100
        // with point 2, which is 10; 0.06 becomes 0.1.
        if (i == 0) {
            out.digits.insert(out.digits.begin(), '1');
            ++out.point;
        } else {
            ++out.digits[i - 1];
        }
    }
    trim(out);
    out.negative = n.negative && !out.digits.empty();
    return out;
}

std::string decimal_text(const decimal_number& n) {
    if (n.digits.empty()) return "0";
    std::string out = n.negative ? "-" : "";
    const long size = static_cast<long>(n.digits.size());
    if (n.point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n.point), '0');
        out += n.digits;
    } else if (n.point >= size) {
        out += n.digits;
        out.append(static_cast<std::size_t>(n.point - size), '0');
    } else {
        out.append(n.digits, 0, static_cast<std::size_t>(n.point));
        out += '.';
        out.append(n.digits, static_cast<std::size_t>(n.point));
    }
    return out;
}

bool whole_within(const decimal_number& n, std::string_view least, std::string_view greatest) {
    if (n.digits.empty()) return true;
    const std::string_view limit = n.negative ? least : greatest;
    // Tested before the padding below, so that 1e50000 is refused by its length and never written
    // out.
    if (n.whole_digits() > limit.size()) return false;
    std::string whole = n.digits.substr(0, std::min(n.digits.size(), n.whole_digits()));
    whole.append(n.whole_digits() - whole.size(), '0');
    return compare_whole(whole, limit) <= 0;
}

}  // namespace tabrovia
