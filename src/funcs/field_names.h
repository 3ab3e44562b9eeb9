#pragma once
// Proposed field names that stay unique among the rows named so far. A name is filtered to an
// identifier and, when some row already holds it, numbered: the rows are passed in row order
// and each one that holds the name looked for moves the search on to the next number, so
// "a", "a_1", "a_2" give "a_3" while "a_2", "a" give "a_1". The passes are kept per name as
// the rows come in, so naming all 16,384 columns of a sheet takes linear time.

#include <string>
#include <string_view>
#include <unordered_map>

#include "field_grid.h"

namespace tabrovia {

class field_names {
public:
    field_names() = default;
    // The names of every row of `grid`, in row order.
    explicit field_names(const FieldGrid& grid);

    // The name a row named `row_name` would get after the rows added so far.
    std::string proposed(const std::string& row_name) const;
    // The next row's name.
    void add(const std::string& name);

private:
    // How many rows the pass for each filtered name has counted; names absent count none.
    int count(std::string_view base) const;

    std::unordered_map<std::string, int> counts_;
};

}  // namespace tabrovia
