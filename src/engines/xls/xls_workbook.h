#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "../workbook.h"

namespace tabrovia {

// Opens an .xls workbook (BIFF8 or BIFF5/7 records in an OLE2 compound file). Throws
// std::runtime_error naming the file when it cannot be read, is damaged or password-protected.
std::unique_ptr<workbook> open_xls_workbook(const std::string& path);

// The same for a compound file held in memory; `name` stands for the file in messages.
std::unique_ptr<workbook> open_xls_workbook(std::span<const std::uint8_t> file,
                                            const std::string& name);

}  // namespace tabrovia
