/*
 * Builds the column letters last first, in a base 26 without zero, then reverses them: 28 gives
 * AB.
 */
#include "cell_address.h"

#include <algorithm>

namespace tabrovia {

std::string cell_address(int row, int col) {
    std::string letters;
    for (; col > 0; col = (col - 1) / 26) letters.push_back(static_cast<char>('A' + (col - 1) % 26));
    std::reverse(letters.begin(), letters.end());
    return letters + std::to_string(row);
}

}  // namespace tabrovia
