#pragma once
// The form of a cell's value by the type of the field it goes into: quoted text for text
// fields, bare C-form numbers for number fields, ISO texts for date fields, NULL for the
// empty cells of number and date fields. The cell text rule stays the form of text fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../engines/cell_value.h"
#include "field_grid.h"
#include "locale_format.h"

namespace tabrovia {

// A field's class, read from the first word of its Field Type; the date class by the ISO form
// its type reads.
enum class value_form : std::uint8_t { text, number, date, date_time, time, year };

// The class of a Field Type text: its leading letters, case-insensitive, so that "int",
// "DECIMAL(10,2)" and "DOUBLE PRECISION" are numbers. A Length never changes it.
value_form form_of_field_type(std::string_view type);

// How the cells of a worksheet's columns become INSERT values: the settings of the row path.
struct value_settings {
    std::vector<value_form> columns;  // column k (0-based) takes the form of field row k + 1
    bool empty_null = false;          // empty cells of text fields are NULL too
    bool errors_null = false;         // error cells are NULL, not the end of the run
    bool formulas_null = false;       // so are formulas stored without their values
    // Columns left out of the rows (--skip-field): neither written nor read for data.
    std::vector<bool> skipped;

    // A column beyond the field rows keeps the text form.
    value_form form(std::size_t column) const {
        return column < columns.size() ? columns[column] : value_form::text;
    }
    bool skips(std::size_t column) const { return column < skipped.size() && skipped[column]; }
};

// The settings for the field rows of `grid`.
value_settings value_settings_for(const FieldGrid& grid, bool empty_null,
                                  bool errors_null = false, bool formulas_null = false);

// Appends the SQL value of `v` in a field of form `form`: NULL, a bare number, or a quoted and
// escaped text (the cell text for `loc` in a text field). Throws conversion_error for an
// error value, unless `errors_null` writes it as NULL (`formulas_null` for a formula stored
// without its value).
void append_field_value(std::string& out, const cell_value& v, value_form form, bool empty_null,
                        const locale_format& loc, bool errors_null = false,
                        bool formulas_null = false);

}  // namespace tabrovia
