#pragma once
// What a FLOAT or DOUBLE column keeps of a number: the server reads the literal (or the text)
// as the nearest double, a FLOAT rounds that to 24 bits. A value is kept when the float's
// shortest digits are its own, or when a DOUBLE reads back as its own digits: the shortest
// of the double, in the exponent form past 15 digits (2^63 reads back as
// 9.223372036854776e18, not as the 19 digits it is).

#include <string>
#include <string_view>

#include "decimal_text.h"

namespace tabrovia {

enum class floating_fate : unsigned char { kept, changed, out_of_range };

struct floating_outcome {
    floating_fate fate = floating_fate::kept;
    std::string stored;  // changed: the digits the column would hold
};

// The fate of the number `n`, written as `text` (a form read_decimal takes), in a FLOAT
// (`single`) or DOUBLE column.
floating_outcome stored_floating(const decimal_number& n, std::string_view text, bool single);

// Whether two decimal numbers are the same value.
bool same_decimal(const decimal_number& a, const decimal_number& b);

}  // namespace tabrovia
