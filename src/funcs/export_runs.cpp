// The two export runs: the chosen worksheet as one CREATE TABLE and one INSERT per row with
// data, appended to the dump file or executed on the server as each one is complete.

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../engines/mysql/mysql_connection.h"
#include "myfuns.h"
#include "row_statements.h"
#include "selected_sheet.h"
#include "sql_dump_file.h"

namespace tabrovia {

namespace {

// The worksheet a run reads, from its opening phase to its end; the workbook closes with it.
struct open_sheet {
    std::shared_ptr<workbook> book;
    std::string name;
    used_range range;
};

open_sheet open_selected(const sheet_opener& open, const std::string& path,
                         const sheet_list& sheets) {
    open_sheet sheet{open(path, sheets), {}, {}};
    sheet.name = sheet.book->worksheet_names()[static_cast<std::size_t>(sheets.selected)];
    sheet.range = sheet.book->used();
    return sheet;
}

// The opening phase. A failure of it is shown to the user and ends the run as a normal
// return: nothing is read from the workbook then.
std::optional<open_sheet> open_or_report(main_window_values& window, const sheet_opener& open,
                                        const sheet_list& sheets) {
    try {
        return open_selected(open, window.filename(), sheets);
    } catch (const std::exception& e) {
        window.notice(e.what());
        return std::nullopt;
    }
}

// The row loop: one INSERT for each row of the used range that holds data, handed to
// `deliver` as soon as it is complete, then the gauge moves and the window takes its pending
// messages. Rows and columns count from the used range's top-left cell.
template <class Deliver>
void export_rows(main_window_values& window, open_sheet& sheet, Deliver&& deliver) {
    window.set_gauge_range(0, sheet.range.rows);
    window.set_gauge_position(0);
    row_statements statements(*sheet.book, sheet.name, sheet.range, window.chk_names() ? 2 : 1,
                              window.sql_table_name(), locale_format::user_default(),
                              value_settings_for(window.grid(), window.empty_null()));
    while (const std::optional<row_statement> statement = statements.next()) {
        deliver(statement->text);
        window.set_gauge_position(statement->row);
        window.process_pending_messages();
    }
}

}  // namespace

void myfuns::dump_file(const std::string& filename, const sheet_list& sheets) {
    sql_dump_file file(filename);
    file.append(get_table());
    auto sheet = open_or_report(window_, open_sheet_, sheets);
    if (!sheet) {
        // What the user is left with: the byte-order mark and the CREATE TABLE text.
        file.close();
        return;
    }
    export_rows(window_, *sheet, [&](std::string_view statement) { file.append(statement); });
    file.close();
}

void myfuns::start_transfer(const sheet_list& sheets) {
    mysql_connection& con = window_.con1();
    // The table exists on the server before anything is read from the workbook; a failure of
    // the opening phase leaves it there, empty.
    con.exec_sql(get_table());
    auto sheet = open_or_report(window_, open_sheet_, sheets);
    if (!sheet) return;
    // Each statement takes effect on its own: no transaction, so the rows delivered before a
    // refused one stay in the table.
    export_rows(window_, *sheet, [&](std::string_view statement) { con.exec_sql(statement); });
}

}  // namespace tabrovia
