#pragma once
// Small .xlsx workbooks written by libxlsxwriter for the wizard's runs.

#include <string>
#include <variant>
#include <vector>

namespace tabrovia {

// One cell: empty, a text or a number.
using test_cell = std::variant<std::monostate, std::string, double>;

struct test_sheet {
    std::string name;
    std::vector<std::vector<test_cell>> rows;  // from cell A1
};

void write_workbook(const std::string& path, const std::vector<test_sheet>& sheets);

}  // namespace tabrovia
