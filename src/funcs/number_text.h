#pragma once
// The texts of numbers and currency amounts, as the cell text rule writes them.

#include <string>
#include <string_view>

namespace tabrovia {

// General format: 15 significant digits, plain notation for decimal exponents -4 to 14,
// scientific ("1E20", "1.5E-7") otherwise; no thousands separators.
void append_general_number(std::string& out, double value, std::string_view decimal_separator);

// A currency amount: rounded to four decimals, plain notation, trailing zeros dropped.
void append_currency(std::string& out, double value, std::string_view decimal_separator);

}  // namespace tabrovia
