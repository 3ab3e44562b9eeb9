#pragma once
// --source-column: a column after the table's own that names where each row came from, so
// that rows gathered from many workbooks into one table can be traced, and a month replaced
// by it. It is added as a view of the worksheet, as a range is, so that the field rows, the
// type proposal, the value check and the export runs all see it as one more column of cells.

#include <memory>
#include <string>

#include "../engines/workbook.h"

namespace tabrovia {

// "[jan.xlsx]Orders": the workbook's file name without its folders (which say where the file
// happened to lie, not what it is) and the sheet, as a spreadsheet names a sheet of another
// workbook.
std::string source_text(const std::string& workbook_path, const std::string& sheet);

// `book`, whose active worksheet shows one more column after its used range: `name` in its
// first row when that row holds the column names (`names_row`), and `text` in every other row
// that holds a value; a row without any stays without one.
std::shared_ptr<workbook> with_source_column(std::shared_ptr<workbook> book, bool names_row,
                                             const std::string& name, const std::string& text);

}  // namespace tabrovia
