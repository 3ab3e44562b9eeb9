#pragma once
// Field types proposed from the data: one pass over a worksheet's cells, column by column, for
// the narrowest of the Edit Field dialog's types that takes every value as the rows write it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../engines/workbook.h"
#include "field_grid.h"

namespace tabrovia {

// What the non-empty cells of one column hold, as far as the choice of a type asks.
class column_census {
public:
    void add(const cell_value& v);

    // Sets the Field Type and Length of `row` (its name stays) for the cells added.
    void propose(field_row& row) const;

private:
    enum kind_bit : std::uint8_t {
        booleans = 1,
        numbers = 2,
        currency = 4,
        dates = 8,
        texts = 16,  // texts, and values that rows write as text in any field
    };

    void add_number(double number, kind_bit kind);
    void add_beyond_bigint(const cell_value& v);
    void add_date(double serial, date_system system);

    std::uint8_t kinds_ = 0;
    bool all_integral_ = true;
    bool beyond_bigint_ = false;    // a number outside -2^63 to 2^63 - 1
    bool beyond_unsigned_ = false;  // a number outside 0 to 2^64 - 1, too
    // The digits of the widest number beyond BIGINT, as its literal or its double writes it.
    std::size_t widest_whole_ = 0;
    // A number whose literal's digits a double does not keep (cell_value::whole or ::digits):
    // DOUBLE would round it.
    bool literal_wholes_ = false;
    double least_ = 0, greatest_ = 0;  // of the numbers, once there is one
    bool time_of_day_ = false;         // some date has a time other than midnight
    bool all_day_zero_ = true;         // every date lies on day 0 of the date system
    bool all_elapsed_ = true;          // every date is shown as elapsed time
    std::size_t longest_characters_ = 0;
    std::size_t longest_bytes_ = 0;
    std::string currency_text_;  // kept from cell to cell, so that adding allocates nothing
};

// Sets the Field Type and Length of field row k of `grid` for the cells of column k, read from
// row `first_row` (counted from the used range's first row) to the last of the active
// worksheet of `book`. Rows beyond the columns are proposed as for a column without a value.
// Texts too many for VARCHAR(255) in one row are proposed TEXT, the last ones first.
// `after_row` is called after each row with data.
void propose_field_types(workbook& book, int first_row, FieldGrid& grid,
                         const std::function<void()>& after_row);

// The same in two steps, for several sheets that fill one table: each sheet's cells added to
// `columns` (a census a column, grown to the sheet's columns), then the types that take the
// values of every sheet added.
void add_to_census(workbook& book, int first_row, std::vector<column_census>& columns,
                   const std::function<void()>& after_row);
void propose_from_census(const std::vector<column_census>& columns, FieldGrid& grid);

}  // namespace tabrovia
