#pragma once
// The first rows of a table as an export would write them: each value in the SQL form its
// field gives it, for a look before anything is written or sent. The front ends lay it out.

#include <string>
#include <vector>

#include "../engines/workbook.h"
#include "column_mapping.h"
#include "export_settings.h"
#include "field_grid.h"
#include "locale_format.h"

namespace tabrovia {

struct preview_value {
    std::string text;      // as the INSERT writes it: NULL, 12.5, 'text'
    bool refused = false;  // the run would not write it
    std::string problem;   // why, when refused
};

struct preview_row {
    int sheet_row = 0;  // as the spreadsheet numbers it
    std::vector<preview_value> values;
};

// Up to `max_rows` rows with data of the active worksheet of `book`, from row `first_row`
// (counted from the used range's first row), each value in the form of its field of `grid`
// (named after `prefix`). A value that the value check refuses is marked so, when the settings
// check values. An error value that the settings do not write as NULL shows as "(error value)",
// refused, as the run stops at it. Into a table that is there (`target`), each value takes the
// form of, and is held against, the column it goes into; a field left out shows none.
std::vector<preview_row> preview_rows(workbook& book, int first_row, const FieldGrid& grid,
                                      const std::string& prefix, const export_settings& settings,
                                      int max_rows, const locale_format& loc,
                                      const column_mapping* target = nullptr);

}  // namespace tabrovia
