/*
 * Makes a real .xlsx file from in-memory test data through libxlsxwriter: value [r][c] of a sheet
 * goes to zero-based row r and column c.
 */
#include "test_workbook.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace tabrovia {

void write_workbook(const std::string& path, const std::vector<test_sheet>& sheets) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (book == nullptr)
        throw std::runtime_error("cannot create " + path);
    for (const test_sheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const test_cell& cell = sheet.rows[r][c];
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                // An empty cell matches neither branch and is not written, so a row given as {}
                // leaves a gap and the rows after it keep their places.
                if (const auto* text = std::get_if<std::string>(&cell))
                    worksheet_write_string(ws, row, col, text->c_str(), nullptr);
                else if (const auto* number = std::get_if<double>(&cell))
                    worksheet_write_number(ws, row, col, *number, nullptr);
            }
        }
    }
    // libxlsxwriter writes the file only on closing, so a bad path fails here.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace tabrovia
