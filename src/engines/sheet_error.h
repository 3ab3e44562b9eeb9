#pragma once
// A fault found while reading a worksheet, with where it stands: the workbook, the sheet by
// its name and, when known, the cell. what() tells it all in one line
// ('"orders.xlsx", sheet "Data", cell B2: refers to shared string 91, but the table holds 90');
// a front end that names the workbook in its own words takes the parts.

#include <stdexcept>
#include <string>

namespace tabrovia {

class sheet_error : public std::runtime_error {
public:
    // `row` and `col` are 1-based, 0 when the fault belongs to no one cell.
    sheet_error(const std::string& path, const std::string& sheet, int row, int col,
                const std::string& fault);

    std::string sheet;
    int row = 0;
    int col = 0;
    std::string fault;  // the fault alone, without the place
};

// 'sheet "Data", cell B2', or 'sheet "Data"' when no cell is given.
std::string sheet_place(const std::string& sheet, int row, int col);

}  // namespace tabrovia
