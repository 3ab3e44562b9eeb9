#pragma once
#include <memory>
#include <string>

#include "../workbook.h"

namespace tabrovia {

// Opens an .xlsx or .xlsm workbook (an Office Open XML zip archive).
std::unique_ptr<workbook> open_xlsx_workbook(const std::string& path);

}  // namespace tabrovia
