#pragma once
// Hidden columns left out: a report hides the columns it keeps for a lookup or a working
// figure, and the table should hold what the reader of the sheet sees.

#include <memory>

#include "../engines/workbook.h"

namespace tabrovia {

// `book`, whose active worksheet shows only the columns its layout does not hide, side by
// side: column 1 is the first shown one. sheet_column() still names the sheet's own column,
// so that messages point at the cell the user sees. A worksheet whose columns are all hidden
// shows as one without any used cell.
std::shared_ptr<workbook> without_hidden_columns(std::shared_ptr<workbook> book);

}  // namespace tabrovia
