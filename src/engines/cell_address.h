#pragma once
// A cell's place in the words a spreadsheet user reads: "C7", "XFD1048576".

#include <string>

namespace tabrovia {

// The A1-style address of the cell in 1-based `row` and `col`.
std::string cell_address(int row, int col);

}  // namespace tabrovia
