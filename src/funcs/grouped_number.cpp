#include "grouped_number.h"

namespace tabrovia {

// Copied digit by digit: inserting the commas into the string trips GCC 12's -Wrestrict.
std::string grouped(long long n) {
    const std::string digits = std::to_string(n);
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    std::string text = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace tabrovia
