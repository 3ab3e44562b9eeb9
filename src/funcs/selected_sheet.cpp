#include "selected_sheet.h"

#include <stdexcept>

namespace tabrovia {

std::unique_ptr<workbook> open_selected_sheet(const std::string& filename,
                                              const sheet_list& sheets, read_meter* meter) {
    std::unique_ptr<workbook> book = open_workbook(filename);
    book->set_read_meter(meter);
    activate_selected_sheet(*book, sheets);
    return book;
}

void activate_selected_sheet(workbook& book, const sheet_list& sheets) {
    const int count = static_cast<int>(book.worksheet_names().size());
    if (sheets.selected < 0)
        throw std::runtime_error("No worksheet of \"" + book.path() + "\" is selected");
    if (sheets.selected >= count)
        throw std::runtime_error("\"" + book.path() + "\" has no worksheet number " +
                                 std::to_string(sheets.selected + 1));
    book.activate(sheets.selected);
}

}  // namespace tabrovia
