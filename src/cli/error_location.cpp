#include "error_location.h"

#include "engines/cell_address.h"

namespace tabrovia {

std::string error_location(const conversion_error& error) {
    std::string where;
    if (!error.sheet.empty()) where = "sheet \"" + error.sheet + "\"";
    if (error.row > 0 && error.col > 0) {
        if (!where.empty()) where += ", ";
        where += "cell " + cell_address(error.row, error.col);
    }
    return where;
}

}  // namespace tabrovia
