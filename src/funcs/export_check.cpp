// The value check of an export, over the worksheet and the cells that the export runs read.

#include <exception>
#include <optional>

#include "../engines/mysql/mysql_connection.h"
#include "../engines/mysql/server_needs.h"
#include "cell_text.h"
#include "chosen_locale.h"
#include "column_value_check.h"
#include "existing_target.h"
#include "keyed_load.h"
#include "myfuns.h"
#include "value_check.h"

namespace tabrovia {

namespace {

// The texts of the first row with data from `first_row` on, as a refusal shows them beside the
// columns they would go into; an error cell as its error.
std::vector<std::string> first_row_texts(workbook& book, int first_row, const locale_format& loc) {
    const used_range range = book.used();
    std::vector<std::string> texts;
    for (int r = first_row; r <= range.rows; ++r) {
        if (!book.row_has_values(r)) continue;
        for (int c = 1; c <= range.cols; ++c) {
            std::string text;
            try {
                append_cell_text(text, book.cell(r, c), loc);
            } catch (const std::exception&) {
                text = "(error)";
            }
            texts.push_back(std::move(text));
        }
        break;
    }
    return texts;
}

}  // namespace

check_report myfuns::check_values(const sheet_list& sheets) {
    std::shared_ptr<workbook> book;
    try {
        book = open_sheet_(window_.filename(), sheets);
    } catch (const std::exception&) {
        return check_report();
    }
    const std::string sheet = book->worksheet_names()[static_cast<std::size_t>(sheets.selected)];
    checked_export what{name_rule(window_.settings().names).filtered(window_.sql_table_name()),
                        window_.edit_prefix(), window_.grid(), window_.settings(),
                        window_.chk_names() ? 2 : 1};
    // A server reached already decides the engine of a new table (InnoDB on a cluster node),
    // and its limits are the ones the table must keep.
    if (window_.con1().connected()) {
        try {
            const server_needs needs = learn_server_needs(window_.con1());
            what.target = needs.mariadb ? rows_target::mariadb : rows_target::mysql;
            what.settings.engine = choose_engine(needs, what.settings.engine).engine;
        } catch (const std::exception&) {
            // An engine the server refuses: the run says so before anything is sent.
        }
    }
    const locale_format loc = locale_of(what.settings);
    // Rows into a table that is there are held against its columns, not the fields.
    const std::optional<column_mapping> target =
        existing_target(window_, window_.chk_names() ? std::vector<std::string>()
                                                     : first_row_texts(*book, what.first_row, loc));
    if (!target) {
        check_report report = check_export(*book, sheet, book->used(), what);
        // A script's keyed statements: the --key fields' values, each there and once.
        const export_settings& settings = what.settings;
        if (keyed_mode(settings.existing_table) && !settings.key.empty()) {
            const column_mapping proposed = proposed_mapping(window_);
            check_column_values(*book, book->used(), what.first_row, proposed,
                                mapped_value_settings(proposed, settings.empty_null,
                                                      settings.errors == error_cells::null,
                                                      settings.formulas == error_cells::null),
                                settings.key, loc, report);
        }
        return report;
    }
    const std::vector<checked_field> columns = mapped_checked_fields(*target);
    what.columns = &columns;
    check_report report = check_export(*book, sheet, book->used(), what);
    const export_settings& settings = what.settings;
    const std::vector<std::string> key = keyed_mode(settings.existing_table)
                                             ? chosen_key(*target, settings.key)
                                             : std::vector<std::string>();
    check_column_values(*book, book->used(), what.first_row, *target,
                        mapped_value_settings(*target, settings.empty_null,
                                              settings.errors == error_cells::null,
                                              settings.formulas == error_cells::null),
                        key, loc, report);
    return report;
}

}  // namespace tabrovia
