/*
 * Opens the workbook first, since the selected position can only be checked against its
 * worksheets, and activates the sheet once that check has passed.
 */
#include "selected_sheet.h"

#include <stdexcept>

namespace tabrovia {

std::unique_ptr<workbook> open_selected_sheet(const std::string& filename,
                                              const sheet_list& sheets, read_meter* meter) {
    std::unique_ptr<workbook> book = open_workbook(filename);
    const int count = static_cast<int>(book->worksheet_names().size());
    if (sheets.selected < 0)
        throw std::runtime_error("No worksheet of \"" + filename + "\" is selected");
    // Positions count from 0 but the message from 1: position 3 of three worksheets is refused as
    // number 4.
    if (sheets.selected >= count)
        throw std::runtime_error("\"" + filename + "\" has no worksheet number " +
                                 std::to_string(sheets.selected + 1));
    book->set_read_meter(meter);
    book->activate(sheets.selected);
    return book;
}

}  // namespace tabrovia
