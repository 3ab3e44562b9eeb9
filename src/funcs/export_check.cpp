// The value check of an export, over the worksheet and the cells that the export runs read.

#include <exception>

#include "myfuns.h"
#include "value_check.h"

namespace tabrovia {

check_report myfuns::check_values(const sheet_list& sheets) {
    std::shared_ptr<workbook> book;
    try {
        book = open_sheet_(window_.filename(), sheets);
    } catch (const std::exception&) {
        return check_report();
    }
    const std::string sheet = book->worksheet_names()[static_cast<std::size_t>(sheets.selected)];
    const checked_export what{name_rule(window_.settings().names).filtered(window_.sql_table_name()),
                              window_.edit_prefix(),
                              window_.grid(), window_.settings(), window_.chk_names() ? 2 : 1};
    return check_export(*book, sheet, book->used(), what);
}

}  // namespace tabrovia
