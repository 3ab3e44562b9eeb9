#pragma once
// Proposed field names that stay unique among the rows named so far. A name is filtered to an
// identifier and, when some row already holds it, numbered: the rows are passed in row order
// and each one that holds the name looked for moves the search on to the next number, so
// "a", "a_1", "a_2" give "a_3" while "a_2", "a" give "a_1". A name and its numbered form are
// cut together to a greatest length, the number kept whole ("_1" after the first 62
// characters of a long name, for MySQL's 64).
//
// The passes are kept per name as the rows come in, so naming all 16,384 columns of a sheet
// takes linear time. A name long enough to be cut is looked for along the rows that hold each
// of its forms, a step per number it moves past; where the pass stopped is kept, and the next
// proposal of the same name goes on from there.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "field_grid.h"
#include "name_letters.h"

namespace tabrovia {

class field_names {
public:
    // Names are filtered by `rule` (the ascii rule when null), which must outlive this.
    explicit field_names(std::size_t max_length = std::string::npos,
                         const name_rule* rule = nullptr)
        : max_length_(max_length), rule_(rule) {}
    // The names of every row of `grid`, in row order.
    explicit field_names(const FieldGrid& grid, std::size_t max_length = std::string::npos);

    // The name a row named `row_name` would get after the rows added so far.
    std::string proposed(const std::string& row_name) const;
    // The next row's name.
    void add(const std::string& name);

private:
    // How many rows the pass for each filtered name has counted; names absent count none.
    int count(std::string_view base) const;
    // `base` with the number `counter` (none for 0), cut to the greatest length.
    std::string numbered(const std::string& base, int counter) const;
    // The pass for a name whose forms may be cut, along the rows that hold them.
    std::string cut_pass(const std::string& base) const;

    struct pass {
        int counter = 0;
        int after = -1;  // the row that moved it last
    };

    std::size_t max_length_;  // in characters
    const name_rule* rule_;
    std::unordered_map<std::string, int> counts_;
    std::unordered_map<std::string, std::vector<int>> rows_of_;  // each name's rows, in order
    // The passes of cut names, by the part of the name their forms keep: rows only ever come
    // after those a pass has gone by, so it stays right as they are added.
    mutable std::unordered_map<std::string, pass> cut_passes_;
    int rows_ = 0;
};

}  // namespace tabrovia
