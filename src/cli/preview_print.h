#pragma once
// --preview: the fields and the first rows of a table, laid out for a reader in the width of
// the terminal.

#include <cstdio>
#include <string>
#include <vector>

#include "funcs/column_mapping.h"
#include "funcs/field_grid.h"
#include "funcs/table_preview.h"

namespace tabrovia {

// Prints a table of `rows` to `out` in at most `width` columns: the sheet's row number, then
// a column of each field headed by its name and type as `prefix` and the CREATE TABLE make
// them. Values too wide are cut with "…"; a refused value is marked with "!" and the mark
// explained below. Control characters are shown escaped. Into a table that is there
// (`target`), the columns are headed by the table's column and its type.
void print_preview(std::FILE* out, const FieldGrid& grid, const std::string& prefix,
                   const std::vector<preview_row>& rows, int width,
                   const column_mapping* target = nullptr);

}  // namespace tabrovia
