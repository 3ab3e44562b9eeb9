#include "workbook.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "xls/xls_workbook.h"
#include "xlsx/xlsx_workbook.h"

namespace tabrovia {

bool workbook::row_has_values(int row) {
    const int cols = used().cols;
    for (int col = 1; col <= cols; ++col)
        if (cell(row, col).kind != cell_kind::empty) return true;
    return false;
}

void workbook::set_read_meter(read_meter*) {}

std::unique_ptr<workbook> open_workbook(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open \"" + path + "\": " + std::strerror(errno));
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    in.close();

    static constexpr std::array<unsigned char, 8> ole2{0xD0, 0xCF, 0x11, 0xE0,
                                                       0xA1, 0xB1, 0x1A, 0xE1};
    if (got == head.size() && head == ole2) return open_xls_workbook(path);
    // Every zip archive begins with a local file header, or with the end record when empty.
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
        return open_xlsx_workbook(path);
    throw std::runtime_error("\"" + path +
                             "\" is not an Excel workbook (neither an .xlsx zip archive nor "
                             "an .xls compound file)");
}

}  // namespace tabrovia
