#pragma once
// The texts of numbers and currency amounts, as the cell text rule writes them.

#include <string>
#include <string_view>

namespace tabrovia {

// General format: 15 significant digits, plain notation for decimal exponents -4 to 14,
// scientific ("1E20", "1.5E-7") otherwise; no thousands separators.
void append_general_number(std::string& out, double value, std::string_view decimal_separator);

// A number as a number field takes it: the shortest text that reads back as the very same
// double ("0.30000000000000004", "1.7976931348623157e+308"), a whole number with all its
// digits up to the 65 of a DECIMAL literal.
void append_round_trip_number(std::string& out, double value);

// A currency amount: rounded to four decimals, plain notation, trailing zeros dropped.
void append_currency(std::string& out, double value, std::string_view decimal_separator);

}  // namespace tabrovia
