#include "xls_workbook.h"

#include <stdexcept>

namespace tabrovia {

std::unique_ptr<workbook> open_xls_workbook(const std::string& path) {
    throw std::runtime_error("\"" + path + "\": .xls workbooks cannot be read yet");
}

}  // namespace tabrovia
