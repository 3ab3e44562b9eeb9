#pragma once
// What a first pass left in a sheet store, as text to compare: the used range, whether the
// cells were kept, and every kept cell, one a line; then the rows again from the last to the
// first, which a store must find in any order.

#include <sstream>
#include <string>

#include "engines/xlsx/sheet_store.h"

namespace tabrovia::xlsx {

inline std::string stored_cells_text(sheet_store& store) {
    std::ostringstream out;
    out << "range " << store.first_row << ':' << store.first_col << '-' << store.last_row << ':'
        << store.last_col << " kept " << store.kept() << '\n';
    std::size_t cursor = 0;
    const auto list = [&](int row) {
        store.replay(row, cursor, [&](int col, const cell_value& v) {
            out << row << ',' << col << ' ' << static_cast<int>(v.kind) << ' ' << v.number << " \""
                << v.text << "\"\n";
        });
    };
    for (int row = store.first_row; row != 0 && row <= store.last_row; ++row) list(row);
    out << "backwards\n";
    for (int row = store.last_row; row != 0 && row >= store.first_row; --row) list(row);
    return out.str();
}

}  // namespace tabrovia::xlsx
