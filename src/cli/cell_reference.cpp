/*
 * Builds the text that tells a user where a conversion error lies, such as sheet "Data", cell AB7,
 * leaving out whichever part the error does not know.
 */
#include "cell_reference.h"

#include <algorithm>

namespace tabrovia {

std::string column_letters(int col) {
    std::string letters;
    // Letters run from 1 to 26 with no zero, hence the minus one: 28 gives B, then 1 gives A,
    // turned round to AB.
    for (; col > 0; col = (col - 1) / 26) letters += static_cast<char>('A' + (col - 1) % 26);
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::string error_location(const conversion_error& error) {
    std::string where;
    if (!error.sheet.empty()) where = "sheet \"" + error.sheet + "\"";
    if (error.row > 0 && error.col > 0) {
        if (!where.empty()) where += ", ";
        where += "cell " + column_letters(error.col) + std::to_string(error.row);
    }
    return where;
}

}  // namespace tabrovia
