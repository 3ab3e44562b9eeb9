#pragma once
// What a first pass left in a sheet store, as text to compare: the used range, whether the
// cells were kept, and every kept cell, one a line.

#include <sstream>
#include <string>

#include "engines/xlsx/sheet_store.h"

namespace tabrovia::xlsx {

inline std::string stored_cells_text(sheet_store& store) {
    std::ostringstream out;
    out << "range " << store.first_row << ':' << store.first_col << '-' << store.last_row << ':'
        << store.last_col << " kept " << store.kept() << '\n';
    for (int row = store.first_row; row != 0 && row <= store.last_row; ++row)
        store.replay(row, [&](int col, const cell_value& v) {
            out << row << ',' << col << ' ' << static_cast<int>(v.kind) << ' ' << v.number << " \""
                << v.text << "\"\n";
        });
    return out.str();
}

}  // namespace tabrovia::xlsx
