#pragma once
// The table definition: the field rows that the main window's grid shows under its header row
// "Field Name" | "Field Type" | "Length". rows[0] is field row 1.

#include <string>
#include <vector>

#include "../engines/sheet_layout.h"

namespace tabrovia {

struct field_row {
    std::string name;    // Field Name
    std::string type;    // Field Type, such as "VARCHAR"
    std::string length;  // Length: empty, or a positive decimal number
};

struct FieldGrid {
    std::vector<field_row> rows;
    // The sheet column (1-based) that rows[0] was proposed from, so that rows edited for one
    // range can be found again in another.
    int first_column = 1;
    // Each row's own sheet column where hidden columns are left out between them; empty when
    // the rows stand side by side from first_column.
    std::vector<int> columns = {};

    int sheet_column_of(std::size_t row) const {
        return row < columns.size() ? columns[row] : first_column + static_cast<int>(row);
    }
};

// The worksheet names of the open workbook with one selected position (0-based; -1 for none).
// Entry k stands for the workbook's worksheet k + 1.
struct sheet_list {
    std::vector<std::string> names;
    int selected = -1;
    // Whether the workbook shows or hides each, by the same positions; empty where not known.
    std::vector<sheet_visibility> visibility = {};
};

}  // namespace tabrovia
