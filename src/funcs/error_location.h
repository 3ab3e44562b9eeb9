#pragma once
// Where a fault stands, in the words a spreadsheet user reads: 'sheet "Data", cell C7'. The
// command line puts it before the fault; the window's error box after it.

#include <exception>
#include <string>

#include "cell_text.h"
#include "statement_batches.h"

namespace tabrovia {

// 'sheet "NAME", cell C7', leaving out what the error does not know; empty when it knows
// neither.
std::string error_location(const conversion_error& error);

// 'sheet "NAME", row 500' for a refused statement of one row; 'sheet "NAME", rows 500 to 999,
// refused whole' for one of several rows.
std::string error_location(const statement_refused& error);

// A failure told in two parts: the fault in the words of whoever found it (the server, the
// reader), and where it stands on the sheet, empty when it names no place.
struct failure_account {
    std::string fault;
    std::string where;
};

failure_account account_of(const std::exception& failure);

}  // namespace tabrovia
