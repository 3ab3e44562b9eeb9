#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tabrovia {
namespace {

// What a non-finite value reads as; a workbook stores none, a damaged one might.
bool append_non_finite(std::string& out, double value) {
    if (std::isnan(value))
        out += "NAN";
    else if (std::isinf(value))
        out += value < 0 ? "-INF" : "INF";
    else
        return false;
    return true;
}

// A number of at most four decimals and 15 digits, as most amounts and measures are, written
// from its digits as an integer: when value x 10^k is a whole number m below 10^15 in
// floating point, value lies within 2^-53 of m / 10^k, far inside half a unit of the 15th
// digit, so m / 10^k is also what rounding value to 15 digits gives. False for any other.
bool append_few_decimals(std::string& out, double value, std::string_view decimal_separator) {
    static constexpr double scales[] = {10.0, 100.0, 1000.0, 10000.0};
    for (int k = 1; k <= 4; ++k) {
        const double scaled = value * scales[k - 1];
        if (!(std::abs(scaled) < 1e15) || scaled != std::trunc(scaled)) continue;
        long long m = static_cast<long long>(scaled);
        int decimals = k;
        while (decimals > 0 && m % 10 == 0) {
            m /= 10;
            --decimals;
        }
        if (m < 0) out += '-';
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m < 0 ? -m : m).ptr;
        const auto count = static_cast<int>(end - digits);
        if (count <= decimals) {  // 0.0ddd
            out += '0';
            out += decimal_separator;
            out.append(static_cast<std::size_t>(decimals - count), '0');
            out.append(digits, end);
        } else {
            out.append(digits, end - decimals);
            if (decimals > 0) {
                out += decimal_separator;
                out.append(end - decimals, end);
            }
        }
        return true;
    }
    return false;
}

}  // namespace

void append_general_number(std::string& out, double value, std::string_view decimal_separator) {
    if (append_non_finite(out, value)) return;
    if (value == 0) {  // -0 too
        out += '0';
        return;
    }
    // A whole number of at most 15 digits is its digits, as the rule below would write it:
    // written as an integer, without the cost of rounding to 15 significant digits.
    if (std::abs(value) < 1e15 && value == std::trunc(value)) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        out.append(buffer, result.ptr);
        return;
    }
    if (append_few_decimals(out, value, decimal_separator)) return;
    // to_chars is correctly rounded and ignores the C locale, unlike printf:
    // "[-]d.dddddddddddddde[+-]xx", the 15 significant digits first.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e_pos = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e_pos + (text[e_pos + 1] == '+' ? 2 : 1),
                    text.data() + text.size(), exponent);

    char digits[15];
    int count = 0;
    for (std::size_t i = 0; i < e_pos; ++i)
        if (text[i] != '.') digits[count++] = text[i];
    while (count > 1 && digits[count - 1] == '0') --count;

    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            out += '0';
            out += decimal_separator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, static_cast<std::size_t>(count));
            return;
        }
        const int whole = exponent + 1;
        out.append(digits, static_cast<std::size_t>(std::min(count, whole)));
        if (count <= whole) {
            out.append(static_cast<std::size_t>(whole - count), '0');
            return;
        }
        out += decimal_separator;
        out.append(digits + whole, static_cast<std::size_t>(count - whole));
        return;
    }
    out += digits[0];
    if (count > 1) {
        out += decimal_separator;
        out.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    out += 'E';
    if (exponent < 0) out += '-';
    char exponent_digits[8];
    const auto written =
        std::to_chars(exponent_digits, exponent_digits + sizeof exponent_digits, std::abs(exponent));
    out.append(exponent_digits, written.ptr);
}

void append_round_trip_number(std::string& out, double value) {
    if (append_non_finite(out, value)) return;
    char buffer[80];
    constexpr double exact_limit = 9007199254740992.0;  // 2^53: every whole double below is exact
    if (std::fabs(value) < exact_limit && value == std::trunc(value)) {
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
        out.append(buffer, end);
        return;
    }
    // Beyond 65 digits a literal is no DECIMAL: the exponent form is the one the server reads.
    const bool whole = std::fabs(value) < 1e65 && value == std::trunc(value);
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                              std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_currency(std::string& out, double value, std::string_view decimal_separator) {
    if (append_non_finite(out, value)) return;
    // Plain notation of any double: up to 309 whole digits, the sign, the point and four
    // decimals. Rounding the decimal expansion itself avoids the error of scaling by 10^4.
    char buffer[320];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    // An amount that rounds to zero has no sign: -0.00001 is "0".
    if (fraction.empty() && whole == "-0") whole = "0";
    out += whole;
    if (!fraction.empty()) {
        out += decimal_separator;
        out += fraction;
    }
}

}  // namespace tabrovia
