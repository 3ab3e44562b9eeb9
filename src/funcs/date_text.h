#pragma once
// The text of a date-and-time value, as the cell text rule writes it.

#include <string>

#include "../engines/cell_value.h"
#include "locale_format.h"

namespace tabrovia {

// The locale's date, one blank and its time with seconds; the date alone at midnight; the
// time alone on day 0 (1899-12-30) of the 1900 scale. `serial` counts in `system`.
void append_date_text(std::string& out, double serial, date_system system,
                      const locale_format& loc);

}  // namespace tabrovia
