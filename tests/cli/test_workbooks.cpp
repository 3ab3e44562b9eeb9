/*
 * Writes in-memory sheets to an .xlsx file with libxlsxwriter, choosing the write call for each
 * cell by the type its variant holds. The library assembles the file when the workbook is closed,
 * so a failure to store it shows there.
 */
#include "test_workbooks.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace tabrovia::test {

void write_xlsx(const std::string& path, const std::vector<named_sheet>& sheets) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) throw std::runtime_error("cannot create " + path);
    for (const auto& [name, rows] : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
        // The workbook owns the format and frees it on closing.
        const auto format_of = [&](const std::string& code) {
            lxw_format* format = workbook_add_format(book);
            format_set_num_format(format, code.c_str());
            return format;
        };
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                const cell& v = rows[r][c];
                // A blank matches no branch and writes nothing, but still takes its column: "a",
                // blank, 2.0 puts 2.0 in column C.
                if (const auto* s = std::get_if<std::string>(&v))
                    worksheet_write_string(sheet, row, col, s->c_str(), nullptr);
                else if (const auto* d = std::get_if<double>(&v))
                    worksheet_write_number(sheet, row, col, *d, nullptr);
                else if (const auto* b = std::get_if<bool>(&v))
                    worksheet_write_boolean(sheet, row, col, *b, nullptr);
                else if (const auto* f = std::get_if<formatted>(&v))
                    worksheet_write_number(sheet, row, col, f->value, format_of(f->format));
            }
        }
    }
    // Closing frees the book even when it fails, so it must not be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + path);
}

}  // namespace tabrovia::test
