#include "error_location.h"

#include "engines/cell_address.h"
#include "engines/sheet_error.h"

namespace tabrovia {

std::string error_location(const conversion_error& error) {
    if (!error.sheet.empty()) return sheet_place(error.sheet, error.row, error.col);
    if (error.row > 0 && error.col > 0) return "cell " + cell_address(error.row, error.col);
    return {};
}

}  // namespace tabrovia
