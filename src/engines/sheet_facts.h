#pragma once
// The facts of every column of a worksheet as its reader learns them, the cells of the first
// used row apart from the rest: a check of the rows under a row of names leaves that row out,
// and the whole column's facts are the two merged when asked for.

#include <cstddef>
#include <optional>
#include <vector>

#include "column_facts.h"

namespace tabrovia {

class sheet_facts {
public:
    // A used cell of 1-based sheet column `col`, of the first used row or below it.
    void add(int col, const cell_value& value, bool in_first_row) {
        const auto at = static_cast<std::size_t>(col - 1);
        if (at >= columns_.size()) columns_.resize(at + 1);
        (in_first_row ? columns_[at].first_row : columns_[at].below).add(value);
    }

    // Takes in the facts of cells that all come after these. Their first row is below the
    // first one here unless these hold no cell (`empty`).
    void append(const sheet_facts& later, bool empty) {
        if (later.columns_.size() > columns_.size()) columns_.resize(later.columns_.size());
        for (std::size_t c = 0; c < later.columns_.size(); ++c) {
            column& here = columns_[c];
            (empty ? here.first_row : here.below).merge(later.columns_[c].first_row);
            here.below.merge(later.columns_[c].below);
        }
    }

    // The facts of column `col`, with the first used row's cells or without; none where the
    // column has no used cell.
    std::optional<column_facts> of_column(int col, bool with_first_row) const {
        const auto at = static_cast<std::size_t>(col - 1);
        if (col < 1 || at >= columns_.size()) return std::nullopt;
        column_facts facts = columns_[at].below;
        if (with_first_row) facts.merge(columns_[at].first_row);
        return facts;
    }

    void clear() { columns_.clear(); }

private:
    struct column {
        column_facts first_row, below;
    };
    std::vector<column> columns_;  // by sheet column, up to the last used one
};

}  // namespace tabrovia
