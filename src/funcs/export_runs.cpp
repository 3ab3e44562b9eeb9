// The two export runs: the chosen worksheet as one CREATE TABLE and one INSERT per row with
// data, appended to the dump file or executed on the server as each one is complete.

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../engines/mysql/mysql_connection.h"
#include "cell_text.h"
#include "myfuns.h"
#include "selected_sheet.h"
#include "sql_dump_file.h"
#include "statement_texts.h"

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
// `deliver` as soon as it is complete. Rows and columns count from the used range's top-left
// cell; a row whose cells all give the empty text is skipped without a sign.
template <class Deliver>
void export_rows(main_window_values& window, open_sheet& sheet, Deliver&& deliver) {
    const int rows = sheet.range.rows;
    const int cols = sheet.range.cols;
    const std::string table = window.sql_table_name();
    const locale_format& loc = locale_format::user_default();

    window.set_gauge_range(0, rows);
    window.set_gauge_position(0);

    // Reused from row to row: the row's cell texts one after another, where each ends, and
    // the statement.
    std::string texts;
    std::vector<std::size_t> ends(static_cast<std::size_t>(cols));
    std::string statement;

    int r = window.chk_names() ? 2 : 1;
    int c = 1;
    try {
        for (; r <= rows; ++r) {
            // A row without any value gives only empty texts: skip it unread, so that the
            // empty stretches of a sparse sheet cost nothing.
            if (!sheet.book->row_has_values(r)) continue;
            // Every cell is made into text before the row is judged, so that an error value
            // anywhere in the row ends the run even when another cell has data.
            texts.clear();
            for (c = 1; c <= cols; ++c) {
                append_cell_text(texts, sheet.book->cell(r, c), loc);
                ends[static_cast<std::size_t>(c - 1)] = texts.size();
            }
            if (texts.empty()) continue;

            begin_insert(statement, table);
            std::size_t start = 0;
            for (std::size_t k = 0; k < ends.size(); ++k) {
                append_insert_value(statement,
                                    std::string_view(texts).substr(start, ends[k] - start),
                                    k == 0);
                start = ends[k];
            }
            end_insert(statement);
            deliver(statement);
            window.set_gauge_position(r);
            window.process_pending_messages();
        }
    } catch (conversion_error& e) {
        // Front ends name the cell at fault by its place on the sheet.
        e.sheet = sheet.name;
        e.row = sheet.range.first_row + r - 1;
        e.col = sheet.range.first_col + c - 1;
        throw;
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
    export_rows(window_, *sheet, [&](const std::string& statement) { file.append(statement); });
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
    export_rows(window_, *sheet, [&](const std::string& statement) { con.exec_sql(statement); });
}

}  // namespace tabrovia
