#pragma once
// Hidden rows left out: a report often hides the rows it keeps only for a total or an earlier
// month, and the table should hold what the reader of the sheet sees.

#include <memory>

#include "../engines/workbook.h"

namespace tabrovia {

// `book`, whose active worksheet shows its hidden rows as empty ones, which the export runs,
// the value check and the type proposal pass over. The first row stays when it names the
// fields (`names_row`): a table without its names would be no lesser one.
std::shared_ptr<workbook> without_hidden_rows(std::shared_ptr<workbook> book, bool names_row);

}  // namespace tabrovia
