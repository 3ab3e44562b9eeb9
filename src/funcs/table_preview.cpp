/*
 * Renders the first rows of a sheet as SQL values without writing them anywhere. myfuns::preview
 * opens the workbook and takes the grid, prefix and settings from the window; preview_rows then
 * walks the used range cell by cell, first asking the value checker and then formatting the value.
 * Both steps take their rules from the target mapping when there is one, otherwise from the grid.
 */
#include "table_preview.h"

#include "cell_text.h"
#include "chosen_locale.h"
#include "field_value.h"
#include "myfuns.h"
#include "value_check.h"

namespace tabrovia {

std::vector<preview_row> preview_rows(workbook& book, int first_row, const FieldGrid& grid,
                                      const std::string& prefix, const export_settings& settings,
                                      int max_rows, const locale_format& loc,
                                      const column_mapping* target) {
    const used_range range = book.used();
    const bool errors_null = settings.errors == error_cells::null;
    const bool formulas_null = settings.formulas == error_cells::null;
    const value_settings values =
        target ? mapped_value_settings(*target, settings.empty_null, errors_null, formulas_null)
               : value_settings_for(grid, settings.empty_null, errors_null, formulas_null);
    const std::vector<checked_field> fields =
        target ? mapped_checked_fields(*target) : checked_fields(grid, prefix);
    value_checker checker(loc, values.errors_null, false, values.formulas_null);
    std::vector<preview_row> rows;
    // The limit counts rows kept, not rows read, so blank rows don't use up max_rows.
    for (int r = first_row; r <= range.rows && static_cast<int>(rows.size()) < max_rows; ++r) {
        if (!book.row_has_values(r)) continue;
        // `r` counts from the top of the used range: with a range that starts at sheet row 3, r =
        // 2 is shown as row 4.
        preview_row row{range.first_row + r - 1, {}};
        bool has_data = false;
        for (int c = 1; c <= range.cols; ++c) {
            const cell_value v = book.cell(r, c);
            has_data = has_data || v.kind != cell_kind::empty;
            // Added before the skip test, so a field left out still holds an empty place and later
            // values stay under their own columns.
            preview_value& value = row.values.emplace_back();
            const auto k = static_cast<std::size_t>(c - 1);
            if (k < values.skipped.size() && values.skipped[k]) continue;
            // Cells beyond the last field have no rule to be held against and are formatted
            // unchecked.
            if (settings.check_values && k < fields.size()) {
                if (const std::optional<value_problem> problem = checker.check(v, fields[k])) {
                    value.refused = true;
                    value.problem = problem->text;
                }
            }
            try {
                // A value refused by the checker is still formatted, so the preview can show its
                // text beside the problem.
                append_field_value(value.text, v, values.form(k), values.empty_null, loc,
                                   values.errors_null, values.formulas_null);
            } catch (const conversion_error&) {
                // The run stops at an error value that it does not write as NULL.
                value.text = "(error value)";
                value.refused = true;
            }
        }
        // The runs skip a row whose cells are all empty.
        if (has_data) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<preview_row> myfuns::preview(const std::string& filename, const sheet_list& sheets,
                                         int max_rows, const column_mapping* target) {
    const std::shared_ptr<workbook> book = open_for_fields(filename, sheets);
    if (!book) return {};
    // With a row of names at the top, data starts at row 2 of the used range, otherwise at row 1.
    return preview_rows(*book, window_.chk_names() ? 2 : 1, window_.grid(), window_.edit_prefix(),
                        window_.settings(), max_rows, locale_of(window_.settings()), target);
}

}  // namespace tabrovia
