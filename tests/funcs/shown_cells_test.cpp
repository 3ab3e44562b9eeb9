// The cells as the settings show them: merged areas filled, hidden rows and columns left out,
// the range taken on the sheet as the spreadsheet shows it, and the counts a notice tells.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

#include "funcs/shown_cells.h"
#include "test_files.h"

namespace tabrovia {
namespace {

// Sheet "Data":     A        B      C      D
//               1   Region   Title (merged B1:D1)
//               2   North    1      2      3       (A2:A4 merged; row 3 hidden)
//               3            4      5      6
//               4            7      8      9
//               5   South    10     x      x       (C5:D6 merged over "x")
//               6            11
// Column C is hidden.
std::shared_ptr<workbook> layout_book(const test::temp_dir& dir) {
    const std::string path = dir.file("layout.xlsx");
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* s = workbook_add_worksheet(book, "Data");
    worksheet_write_string(s, 0, 0, "Region", nullptr);
    worksheet_merge_range(s, 0, 1, 0, 3, "Title", nullptr);
    worksheet_merge_range(s, 1, 0, 3, 0, "North", nullptr);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) worksheet_write_number(s, r, c, (r - 1) * 3 + c, nullptr);
    worksheet_write_string(s, 4, 0, "South", nullptr);
    worksheet_write_number(s, 4, 1, 10, nullptr);
    worksheet_write_number(s, 5, 1, 11, nullptr);
    worksheet_merge_range(s, 4, 2, 5, 3, "x", nullptr);
    lxw_row_col_options hidden = {};
    hidden.hidden = 1;
    worksheet_set_row_opt(s, 2, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_set_column_opt(s, 2, 2, LXW_DEF_COL_WIDTH, nullptr, &hidden);
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    std::shared_ptr<workbook> opened = open_workbook(path);
    opened->activate(0);
    return opened;
}

std::string shown(const cell_value& v) {
    switch (v.kind) {
    case cell_kind::empty: return ".";
    case cell_kind::text: return std::string(v.text);
    default: return std::to_string(static_cast<int>(v.number));
    }
}

// Every row, read both ways: by row_values and cell by cell, which must agree; a row without
// values as "-".
std::vector<std::string> rows_of(workbook& book) {
    const used_range used = book.used();
    std::vector<std::string> rows;
    std::vector<cell_value> values(static_cast<std::size_t>(used.cols));
    for (int r = 1; r <= used.rows; ++r) {
        if (!book.row_has_values(r)) {
            rows.push_back("-");
            continue;
        }
        std::string by_cell, by_row;
        book.row_values(r, values);
        for (int c = 1; c <= used.cols; ++c) {
            by_cell += (c > 1 ? " " : "") + shown(book.cell(r, c));
            by_row += (c > 1 ? " " : "") + shown(values[static_cast<std::size_t>(c - 1)]);
        }
        EXPECT_EQ(by_cell, by_row) << "row " << r;
        rows.push_back(by_cell);
    }
    return rows;
}

TEST(shown_cells, each_choice_and_the_range_on_the_sheet) {
    const test::temp_dir dir;
    const struct {
        const char* name;
        bool fill, skip;
        const char* range;
        bool names_row;
        std::vector<std::string> rows;
    } cases[] = {
        {"as the sheet holds it", false, false, nullptr, true,
         {"Region Title . .", "North 1 2 3", ". 4 5 6", ". 7 8 9", "South 10 x .", ". 11 . ."}},
        {"merged filled", true, false, nullptr, true,
         {"Region Title Title Title", "North 1 2 3", "North 4 5 6", "North 7 8 9",
          "South 10 x x", ". 11 x x"}},
        {"a range starting inside a merged area", true, false, "A3:B4", false,
         {"North 4", "North 7"}},
        {"hidden rows and columns left out", false, true, nullptr, true,
         {"Region Title .", "North 1 3", "-", ". 7 9", "South 10 .", ". 11 ."}},
        {"a hidden first row of names stays", false, true, "A3:B4", true, {". 4", ". 7"}},
        {"a hidden first row of data goes", false, true, "A3:B4", false, {"-", ". 7"}},
        {"both", true, true, "A2:B4", false, {"North 1", "-", "North 7"}},
    };
    for (const auto& c : cases) {
        export_settings settings;
        settings.fill_merged = c.fill;
        settings.skip_hidden = c.skip;
        if (c.range) settings.range = parse_sheet_range(c.range);
        const std::shared_ptr<workbook> book = shown_cells(layout_book(dir), settings, c.names_row);
        EXPECT_EQ(rows_of(*book), c.rows) << c.name;
        // A second reader, where there is one, shows the same cells.
        if (const std::unique_ptr<workbook> second = book->second_reader()) {
            EXPECT_EQ(rows_of(*second), c.rows) << c.name << ", second reader";
        }
    }
}

// A check that trusts the reader's facts of a column would pass over the filled values.
TEST(shown_cells, columns_crossed_by_a_filled_area_have_no_facts_to_trust) {
    const test::temp_dir dir;
    export_settings settings;
    settings.fill_merged = true;
    const std::shared_ptr<workbook> book = shown_cells(layout_book(dir), settings, true);
    book->used();
    EXPECT_FALSE(book->facts_of_column(3, 1).has_value());
    settings.fill_merged = false;
    EXPECT_TRUE(shown_cells(layout_book(dir), settings, true)->facts_of_column(3, 1).has_value());
}

TEST(shown_cells, counts_what_the_table_crosses_or_holds_hidden) {
    sheet_layout layout;
    layout.merged = {{2, 1, 4, 1}, {1, 2, 1, 4}, {20, 20, 21, 21}};
    layout.hidden_rows = {3, 9, 30};
    layout.hidden_cols = {{3, 3}, {2, 4}, {40, 16384}};
    const struct {
        used_range table;
        int merged, rows, cols;
    } cases[] = {
        {{1, 1, 10, 10}, 2, 2, 3},  // B:D told once, though listed twice
        {{4, 1, 1, 1}, 1, 0, 0},    // the last row of an area
        {{5, 5, 100, 100}, 1, 2, 65},
    };
    for (const auto& c : cases) {
        const layout_counts got = counts_within(layout, c.table);
        EXPECT_EQ(got.merged, c.merged);
        EXPECT_EQ(got.hidden_rows, c.rows);
        EXPECT_EQ(got.hidden_cols, c.cols);
    }
}

}  // namespace
}  // namespace tabrovia
