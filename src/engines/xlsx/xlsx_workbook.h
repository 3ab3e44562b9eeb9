#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../workbook.h"

namespace tabrovia {

// Opens an .xlsx or .xlsm workbook (an Office Open XML zip archive).
std::unique_ptr<workbook> open_xlsx_workbook(const std::string& path);

// The same for an archive held in memory; `name` stands for the file in messages.
std::unique_ptr<workbook> open_xlsx_workbook(std::vector<std::uint8_t> file,
                                             const std::string& name);

}  // namespace tabrovia
