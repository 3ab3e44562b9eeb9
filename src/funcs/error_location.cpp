/*
 * Turns a caught failure into two texts, what went wrong and where on the sheet. account_of tries
 * the exception types that know a place and picks the matching error_location or builds the place
 * itself; any other exception keeps its what() and gets an empty place.
 */
#include "error_location.h"

#include "../engines/cell_address.h"
#include "../engines/sheet_error.h"

namespace tabrovia {

std::string error_location(const conversion_error& error) {
    if (!error.sheet.empty()) return sheet_place(error.sheet, error.row, error.col);
    // Without a sheet name the cell stands alone, and 0 in either number counts as unknown.
    if (error.row > 0 && error.col > 0) return "cell " + cell_address(error.row, error.col);
    return {};
}

std::string error_location(const statement_refused& error) {
    std::string where = "sheet \"" + error.sheet + "\", ";
    if (error.first_row == error.last_row) return where + "row " + std::to_string(error.first_row);
    return where + "rows " + std::to_string(error.first_row) + " to " +
           std::to_string(error.last_row) + (error.whole ? ", refused whole" : "");
}

// Both texts are copied, so the account may outlive the exception.
failure_account account_of(const std::exception& failure) {
    if (const auto* e = dynamic_cast<const conversion_error*>(&failure))
        return {e->what(), error_location(*e)};
    if (const auto* e = dynamic_cast<const statement_refused*>(&failure))
        return {e->what(), error_location(*e)};
    // Its what() names the workbook too, which each front end names in its own way.
    if (const auto* e = dynamic_cast<const sheet_error*>(&failure))
        return {e->fault, sheet_place(e->sheet, e->row, e->col)};
    return {failure.what(), {}};
}

}  // namespace tabrovia
