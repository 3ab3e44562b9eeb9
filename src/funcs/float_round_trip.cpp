/*
 * Tests whether a decimal survives storage as a FLOAT or DOUBLE by parsing its text, printing the
 * shortest digits that read back the same, and comparing those with the original.
 */
#include "float_round_trip.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>

namespace tabrovia {

bool same_decimal(const decimal_number& a, const decimal_number& b) {
    // Without digits the point carries no value, so only the sign must agree.
    return a.negative == b.negative && a.digits == b.digits &&
           (a.digits.empty() || a.point == b.point);
}

floating_outcome stored_floating(const decimal_number& n, std::string_view text, bool single) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);  // from_chars takes no '+'
    double x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // from_chars reports overflow and underflow alike; the point's position separates them.
    if (ec == std::errc::result_out_of_range) {
        // Past the greatest double, or so small that the server reads it as zero.
        if (n.point > 0) return {floating_fate::out_of_range, {}};
        return {floating_fate::changed, "0"};
    }
    char buffer[64];
    std::to_chars_result shortest{};
    if (single) {
        if (std::fabs(x) > FLT_MAX) return {floating_fate::out_of_range, {}};
        // The check above must come first, as casting a double beyond float's range is undefined.
        // 16777217 becomes 16777216 here, so it counts as changed.
        shortest = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(x));
    } else {
        shortest = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    }
    const std::string_view digits(buffer, static_cast<std::size_t>(shortest.ptr - buffer));
    const std::optional<decimal_number> stored = read_decimal(digits);
    if (stored && same_decimal(*stored, n)) return {};
    return {floating_fate::changed, std::string(digits)};
}

}  // namespace tabrovia
