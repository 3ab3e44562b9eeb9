#pragma once
// The one place where a cell value becomes text: the form in which it enters an INSERT value
// and in which a first-row cell proposes a field name.

#include <stdexcept>
#include <string>

#include "../engines/cell_value.h"
#include "locale_format.h"

namespace tabrovia {

// An error value has no text form. what() is exactly the message the user sees; the export
// runs fill in where the cell stands, for front ends that name it.
class conversion_error : public std::runtime_error {
public:
    conversion_error();
    // For `v`'s error value: a formula without its value is told as such.
    explicit conversion_error(const cell_value& v);
    std::string sheet;  // worksheet name, when known
    int row = 0;        // 1-based sheet row and column of the cell, when known
    int col = 0;
};

// What a cell holds that Excel 365 stores as #VALUE!, its value kept elsewhere.
inline constexpr std::string_view rich_value_words =
    "holds a picture or a linked data type, stored as #VALUE!";

// What a cell holds in place of a value, for messages ("holds a formula stored without its
// value"); empty for the spreadsheet's own error values.
std::string_view unknown_value_words(const cell_value& v);

// Appends the text of `v` to `out`, formatted for `loc`. Throws conversion_error for an
// error value.
void append_cell_text(std::string& out, const cell_value& v, const locale_format& loc);

}  // namespace tabrovia
