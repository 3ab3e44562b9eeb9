/*
 * Decides whether a sheet holds anything to convert and words the refusal when it doesn't.
 */
#include "table_without_data.h"

#include "myfuns.h"

namespace tabrovia {

// A used range of one cell may still be blank, so only then is the cell itself read; a larger
// range counts as data. With `names`, a lone row of headings is no data.
bool table_has_data(workbook& table, bool names) {
    const used_range used = table.used();
    if (used.rows < (names ? 2 : 1)) return false;
    return used.rows > 1 || used.cols > 1 || table.cell(1, 1).kind != cell_kind::empty;
}

std::string no_data_refusal(const std::string& sheet, const std::optional<sheet_range>& range) {
    if (range)
        return "the range " + range->text() + " holds no used cell of sheet \"" + sheet +
               "\": nothing written";
    return "sheet \"" + sheet + "\" has no data: nothing written";
}

std::optional<std::string> myfuns::without_data(const sheet_list& sheets) {
    std::shared_ptr<workbook> book;
    try {
        book = open_sheet_(window_.filename(), sheets);
    } catch (const std::exception&) {
        // No refusal here doesn't prove there is data: a sheet that can't be opened also gives
        // nullopt.
        return std::nullopt;
    }
    if (table_has_data(*book, false)) return std::nullopt;
    return no_data_refusal(book->worksheet_names()[static_cast<std::size_t>(sheets.selected)],
                           window_.settings().range);
}

}  // namespace tabrovia
