#pragma once
#include <memory>
#include <string>

#include "../workbook.h"

namespace tabrovia {

// Opens an .xls workbook (BIFF8 or BIFF5/7 records in an OLE2 compound file).
std::unique_ptr<workbook> open_xls_workbook(const std::string& path);

}  // namespace tabrovia
