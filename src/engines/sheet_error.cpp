/*
 * Builds the one-line message for a worksheet fault and keeps its parts in the exception.
 */
#include "sheet_error.h"

#include "cell_address.h"

namespace tabrovia {

std::string sheet_place(const std::string& sheet, int row, int col) {
    std::string place = "sheet \"" + sheet + "\"";
    // Both must be positive: row 3 with col 0 still names only the sheet.
    if (row > 0 && col > 0) place += ", cell " + cell_address(row, col);
    return place;
}

sheet_error::sheet_error(const std::string& path, const std::string& sheet, int row, int col,
                         const std::string& fault)
    : std::runtime_error("\"" + path + "\", " + sheet_place(sheet, row, col) + ": " + fault),
      sheet(sheet), row(row), col(col), fault(fault) {}

}  // namespace tabrovia
