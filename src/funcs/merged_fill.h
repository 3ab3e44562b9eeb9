#pragma once
// Merged cells filled: a merged area shows one value over all its cells, but the workbook
// holds it in the top-left cell alone. A label merged down a column ("North" over five rows)
// then names one row and leaves the others empty, which is rarely what the table should say.

#include <memory>

#include "../engines/workbook.h"

namespace tabrovia {

// `book`, whose active worksheet gives every cell of a merged area the value of the area's
// top-left cell. Areas whose top-left cell is empty change nothing; an area that overlaps one
// above or left of it (which a spreadsheet program does not write) is left as it is.
std::shared_ptr<workbook> with_merged_filled(std::shared_ptr<workbook> book);

}  // namespace tabrovia
