#pragma once
// What the styles part says about numbers: for each cell format (cellXfs, the index a cell's
// "s" attribute gives), whether its number format shows numbers as plain numbers, currency
// amounts or dates.

#include <cstddef>
#include <string>
#include <vector>

#include "../cell_value.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

class cell_styles {
public:
    cell_styles() = default;
    // Reads `part`; an empty part name leaves every format General.
    cell_styles(const zip_archive& archive, const std::string& part);

    // The kind of a number in a cell of format `index`. An index the table lacks shows the
    // number as General, which is how spreadsheet programs treat it.
    cell_kind number_kind(std::size_t index) const {
        return index < kinds_.size() ? kinds_[index] : cell_kind::number;
    }
    // Whether that format shows elapsed time (cell_value::elapsed).
    bool elapsed(std::size_t index) const { return index < elapsed_.size() && elapsed_[index]; }

private:
    std::vector<cell_kind> kinds_;
    std::vector<bool> elapsed_;
};

}  // namespace tabrovia::xlsx
