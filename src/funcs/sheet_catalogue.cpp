// The worksheet names of a workbook, and the field rows proposed for one of its worksheets:
// their names from the first row, and on request their types from the data.

#include <exception>
#include <memory>
#include <string>

#include "chosen_locale.h"
#include "../engines/workbook.h"
#include "cell_text.h"
#include "field_names.h"
#include "myfuns.h"
#include "renamed_headers.h"
#include "selected_sheet.h"
#include "shown_cells.h"
#include "type_proposal.h"

namespace tabrovia {

void myfuns::loadsheets(const std::string& filename, sheet_list& sheets) {
    // A workbook that cannot be opened passes on and leaves the list as it was.
    loadsheets(*open_workbook(filename), sheets);
}

void myfuns::loadsheets(const workbook& book, sheet_list& sheets) {
    sheets.names = book.worksheet_names();
    sheets.visibility = book.worksheet_visibility();
    // A workbook without worksheets leaves nothing to select.
    sheets.selected = sheets.names.empty() ? -1 : 0;
}

std::shared_ptr<workbook> myfuns::open_for_fields(const std::string& filename,
                                                  const sheet_list& sheets) {
    try {
        return open_sheet_(filename, sheets);
    } catch (const std::exception& e) {
        window_.could_not_open(e);
        return nullptr;
    }
}

bool myfuns::load_grid(FieldGrid& grid, const std::string& filename, bool row_names,
                       const sheet_list& sheets) {
    const std::shared_ptr<workbook> book = open_for_fields(filename, sheets);
    if (!book) return false;

    // Columns and the header row count from the used range's first cell, so a sheet whose
    // data begins at C3 offers all of its columns and takes its names from row 3.
    const used_range range = book->used();
    const int columns = range.cols;
    grid.rows.resize(static_cast<std::size_t>(columns));
    grid.first_column = range.first_col;
    grid.columns.clear();
    for (int c = 1; c <= columns; ++c) grid.columns.push_back(book->sheet_column(range, c));
    for (field_row& row : grid.rows) row.name.clear();

    const name_rule rule(window_.settings().names);
    field_names names(max_identifier_length, &rule);
    const locale_format loc = locale_of(window_.settings());
    renamed_headers renamed;
    std::string header;
    for (int c = 1; c <= columns; ++c) {
        header.clear();
        bool shown_number = false;
        if (row_names) {
            const cell_value v = book->cell(1, c);
            try {
                append_cell_text(header, v, loc);
            } catch (conversion_error& e) {
                e.sheet = book->worksheet_names()[static_cast<std::size_t>(sheets.selected)];
                e.row = range.first_row;
                e.col = book->sheet_column(range, c);
                throw;
            }
            // A year or a date over a column names it by the text it shows, not "column".
            shown_number = v.kind == cell_kind::number || v.kind == cell_kind::currency ||
                           v.kind == cell_kind::date;
        }
        field_row& row = grid.rows[static_cast<std::size_t>(c - 1)];
        const bool named = rule.valid_start(header) ||
                           (shown_number && !rule.filtered(header).empty());
        row.name = names.proposed(named ? header : "column");
        names.add(row.name);
        row.type = "VARCHAR";
        row.length = "255";
        renamed.add(header, row.name);
    }
    window_.headers_renamed(renamed.notice());

    const export_settings settings = window_.settings();
    // Counted over the sheet columns that the fields span, hidden ones between them included.
    used_range spanned = range;
    spanned.cols = book->sheet_column(range, range.cols) - range.first_col + 1;
    layout_counts kept = counts_within(book->layout(), spanned);
    if (settings.fill_merged) kept.merged = 0;
    if (settings.skip_hidden) kept.hidden_rows = kept.hidden_cols = 0;
    window_.layout_kept(book->worksheet_names()[static_cast<std::size_t>(sheets.selected)], kept);
    return true;
}

bool myfuns::propose_types(FieldGrid& grid, const std::string& filename, bool row_names,
                           const sheet_list& sheets) {
    const std::shared_ptr<workbook> book = open_for_fields(filename, sheets);
    if (!book) return false;
    propose_field_types(*book, row_names ? 2 : 1, grid,
                        [this] { window_.process_pending_messages(); });
    return true;
}

}  // namespace tabrovia
