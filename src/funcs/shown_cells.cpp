/*
 * Stacks views over a workbook and counts how much of a sheet's layout falls within a table. In
 * shown_cells each view wraps the one before it, and the book comes back as given when the
 * settings ask for none. counts_within reads no cells: it compares the layout's areas, rows and
 * column spans with the table's bounds.
 */
#include "shown_cells.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "hidden_columns.h"
#include "hidden_rows.h"
#include "merged_fill.h"
#include "sheet_range.h"

namespace tabrovia {

std::shared_ptr<workbook> shown_cells(std::shared_ptr<workbook> book,
                                      const export_settings& settings, bool names_row) {
    if (settings.fill_merged) book = with_merged_filled(std::move(book));
    book = within_range(std::move(book), settings.range);
    if (settings.skip_hidden)
        book = without_hidden_columns(without_hidden_rows(std::move(book), names_row));
    return book;
}

layout_counts counts_within(const sheet_layout& layout, const used_range& table) {
    // Both ends are inclusive: 101 rows from row 4 end at row 104.
    const int last_row = table.first_row + table.rows - 1;
    const int last_col = table.first_col + table.cols - 1;
    layout_counts counts;
    counts.merged = static_cast<int>(
        std::count_if(layout.merged.begin(), layout.merged.end(), [&](const cell_area& a) {
            // Sharing one cell with the table is enough.
            return a.first_row <= last_row && a.last_row >= table.first_row &&
                   a.first_col <= last_col && a.last_col >= table.first_col;
        }));
    // Sorted for the binary searches below, and rid of duplicates so that a repeated row counts
    // once.
    std::vector<int> rows = layout.hidden_rows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Hidden rows 2, 5 and 9 in a table of rows 4 to 9: 3 - 1 = 2.
    counts.hidden_rows = static_cast<int>(
        std::upper_bound(rows.begin(), rows.end(), last_row) -
        std::lower_bound(rows.begin(), rows.end(), table.first_row));
    // Spans clipped to the table and joined, so that a column listed twice counts once.
    std::vector<column_span> spans;
    for (const column_span& s : layout.hidden_cols) {
        const int first = std::max(s.first_col, table.first_col);
        const int last = std::min(s.last_col, last_col);
        if (first <= last) spans.push_back({first, last});
    }
    std::sort(spans.begin(), spans.end(),
              [](const column_span& a, const column_span& b) { return a.first_col < b.first_col; });
    int counted_to = 0;
    for (const column_span& s : spans) {
        // Spans 2-4 and 3-6 add 3 and then, starting from 5, 2 more.
        const int first = std::max(s.first_col, counted_to + 1);
        if (first <= s.last_col) counts.hidden_cols += s.last_col - first + 1;
        // A span may end inside an earlier one; the maximum keeps later spans from counting
        // columns again.
        counted_to = std::max(counted_to, s.last_col);
    }
    return counts;
}

}  // namespace tabrovia
