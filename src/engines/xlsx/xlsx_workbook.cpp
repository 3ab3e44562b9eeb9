#include "xlsx_workbook.h"

#include <stdexcept>

namespace tabrovia {

std::unique_ptr<workbook> open_xlsx_workbook(const std::string& path) {
    throw std::runtime_error("\"" + path + "\": .xlsx workbooks cannot be read yet");
}

}  // namespace tabrovia
