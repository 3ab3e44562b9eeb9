#pragma once
// Small .xlsx workbooks for the tests, written with libxlsxwriter.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tabrovia::test {

struct blank {};
// A number shown with a number format, such as a date's "yyyy-mm-dd" or a currency's.
struct formatted {
    double value;
    std::string format;
};
using cell = std::variant<blank, std::string, double, bool, formatted>;
using sheet_rows = std::vector<std::vector<cell>>;  // from cell A1
using named_sheet = std::pair<std::string, sheet_rows>;

void write_xlsx(const std::string& path, const std::vector<named_sheet>& sheets);

}  // namespace tabrovia::test
