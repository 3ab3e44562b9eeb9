#pragma once
// Which numbers a spreadsheet shows as dates and which as currency amounts, told by their
// number format, the same way for every reader.

#include <string_view>

#include "cell_value.h"

namespace tabrovia {

// The kind (number, currency or date) of a number shown with format `format_id`, whose code
// is `code`: the file's own code for that id, or empty when the file defines none (the
// built-in formats of ECMA-376 Part 1, 18.8.30 then decide by their id).
cell_kind number_format_kind(int format_id, std::string_view code);

// Whether the format shows elapsed time ([h]:mm:ss, [mm]:ss, [s]): a duration that may run
// past a day, where other date formats show a time of day.
bool shows_elapsed_time(int format_id, std::string_view code);

}  // namespace tabrovia
