/*
 * Puts the position carried by a failure into words for a message, one overload for a single cell
 * and one for a statement's rows.
 */
#include "error_location.h"

#include "engines/cell_address.h"
#include "engines/sheet_error.h"

namespace tabrovia {

std::string error_location(const conversion_error& error) {
    if (!error.sheet.empty()) return sheet_place(error.sheet, error.row, error.col);
    // With no sheet name, a cell is named only when row and column are both above 0.
    if (error.row > 0 && error.col > 0) return "cell " + cell_address(error.row, error.col);
    return {};
}

std::string error_location(const statement_refused& error) {
    std::string where = "sheet \"" + error.sheet + "\", ";
    if (error.first_row == error.last_row) return where + "row " + std::to_string(error.first_row);
    return where + "rows " + std::to_string(error.first_row) + " to " +
           std::to_string(error.last_row) + (error.whole ? ", refused whole" : "");
}

}  // namespace tabrovia
