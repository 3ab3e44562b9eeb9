// What the readers learn of a sheet's layout beside its values: merged areas, hidden rows and
// columns, hidden sheets, and the #VALUE! that stands for a picture in a cell. .xlsx written by
// libxlsxwriter and by hand, .xls built record by record.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

#include "engines/workbook.h"
#include "engines/xls/xls_workbook.h"
#include "test_files.h"
#include "xls_test_files.h"
#include "zip_fixture.h"

namespace tabrovia {

bool operator==(const cell_area& a, const cell_area& b) {
    return a.first_row == b.first_row && a.first_col == b.first_col && a.last_row == b.last_row &&
           a.last_col == b.last_col;
}
bool operator==(const column_span& a, const column_span& b) {
    return a.first_col == b.first_col && a.last_col == b.last_col;
}

namespace {

using visibilities = std::vector<sheet_visibility>;

// Sheet "Data": a label merged over A2:A4, a title over B1:D1, row 3 and column C hidden;
// then a hidden sheet and a very hidden one. `rows` more rows of numbers below, every 1000th
// hidden, make a sheet whose part is read in pieces.
void write_layout_book(const std::string& path, int rows = 0) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    worksheet_merge_range(data, 1, 0, 3, 0, "North", nullptr);
    worksheet_merge_range(data, 0, 1, 0, 3, "Title", nullptr);
    lxw_row_col_options hidden = {};
    hidden.hidden = 1;
    worksheet_set_row_opt(data, 2, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_set_column_opt(data, 2, 2, LXW_DEF_COL_WIDTH, nullptr, &hidden);
    for (int r = 0; r < rows; ++r) {
        const auto row = static_cast<lxw_row_t>(10 + r);
        if (r % 1000 == 0) worksheet_set_row_opt(data, row, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
        worksheet_write_number(data, row, 0, r, nullptr);
        worksheet_write_string(data, row, 1, "some text to make the part long", nullptr);
    }
    lxw_worksheet* old = workbook_add_worksheet(book, "Old");
    worksheet_hide(old);
    lxw_worksheet* codes = workbook_add_worksheet(book, "Codes");
    worksheet_hide(codes);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

TEST(sheet_layout, xlsx_merged_areas_hidden_rows_columns_and_sheets) {
    const test::temp_dir dir;
    const std::string path = dir.file("layout.xlsx");
    write_layout_book(path);
    const auto book = open_workbook(path);
    // libxlsxwriter writes no very hidden sheet: that state is read from a hand-made part below.
    EXPECT_EQ(book->worksheet_visibility(),
              (visibilities{sheet_visibility::visible, sheet_visibility::hidden,
                            sheet_visibility::hidden}));
    book->activate(0);
    const sheet_layout& layout = book->layout();
    EXPECT_EQ(layout.merged, (std::vector<cell_area>{{2, 1, 4, 1}, {1, 2, 1, 4}}));
    EXPECT_EQ(layout.hidden_rows, std::vector<int>{3});
    EXPECT_EQ(layout.hidden_cols, (std::vector<column_span>{{3, 3}}));
    book->activate(1);
    EXPECT_TRUE(book->layout().merged.empty());
}

// The part is cut into pieces read side by side: each piece's hidden rows are gathered, in
// order, and the merged areas after the last row are still found.
TEST(sheet_layout, xlsx_sheet_read_in_pieces_keeps_every_hidden_row) {
    const test::temp_dir dir;
    const std::string path = dir.file("long.xlsx");
    constexpr int rows = 60000;
    write_layout_book(path, rows);
    const auto book = open_workbook(path);
    book->activate(0);
    const sheet_layout& layout = book->layout();
    std::vector<int> expected{3};
    for (int r = 0; r < rows; r += 1000) expected.push_back(11 + r);
    EXPECT_EQ(layout.hidden_rows, expected);
    EXPECT_EQ(layout.merged.size(), 2u);
}

TEST(sheet_layout, xlsx_very_hidden_sheet_and_a_picture_in_a_cell) {
    const test::temp_dir dir;
    const std::string path = dir.file("rich.xlsx");
    testing_support::parts parts = testing_support::one_sheet(
        "<row r=\"2\"><c r=\"A2\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c>"
        "<c r=\"B2\" t=\"e\"><v>#VALUE!</v></c><c r=\"C2\" t=\"e\" vm=\"2\"><v>#N/A</v></c></row>");
    std::string& workbook_xml = parts["xl/workbook.xml"];
    workbook_xml.replace(workbook_xml.find("r:id="), 0, "state=\"veryHidden\" ");
    testing_support::write_zip(path, parts);
    const auto book = open_workbook(path);
    EXPECT_EQ(book->worksheet_visibility(), visibilities{sheet_visibility::very_hidden});
    book->activate(0);
    EXPECT_EQ(book->cell(1, 1).error_code, rich_value_error);
    EXPECT_EQ(book->cell(1, 2).error_code, 0x0F);  // a #VALUE! of a formula stays one
    EXPECT_EQ(book->cell(1, 3).error_code, 0x2A);
}

// A part may list <col> elements without end; the layout keeps no more spans than a sheet has
// columns, and says so rather than grow.
TEST(sheet_layout, xlsx_endless_hidden_column_spans_are_refused) {
    const test::temp_dir dir;
    const std::string path = dir.file("cols.xlsx");
    testing_support::parts parts =
        testing_support::one_sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    std::string cols = "<cols>";
    for (int i = 0; i <= 16384; ++i) cols += "<col min=\"2\" max=\"2\" hidden=\"1\"/>";
    std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    sheet.replace(sheet.find("<sheetData>"), 0, cols + "</cols>");
    testing_support::write_zip(path, parts);
    const auto book = open_workbook(path);
    try {
        book->activate(0);
        ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("more hidden column spans than a sheet has columns"),
                  std::string::npos)
            << e.what();
    }
}

TEST(sheet_layout, xls_row_colinfo_mergedcells_and_sheet_states) {
    using namespace xls_test;
    const bytes records = cat({
        record(0x007D, data().u16(2).u16(3).u16(2000).u16(15).u16(0x0001).u16(0)),  // C:D hidden
        record(0x007D, data().u16(5).u16(5).u16(2000).u16(15).u16(0x0000).u16(0)),  // F shown
        record(0x007D, data().u16(200).u16(256).u16(2000).u16(15).u16(0x0001).u16(0)),
        record(0x0208, data().u16(2).u16(0).u16(1).u16(255).u16(0).u16(0).u16(0x0120).u16(15)),
        record(0x0208, data().u16(4).u16(0).u16(1).u16(255).u16(0).u16(0).u16(0x0100).u16(15)),
        record(0x0203, data().cell(1, 0).f64(7)),
        record(0x00E5, data().u16(2).u16(1).u16(3).u16(0).u16(0).u16(0).u16(0).u16(1).u16(2)),
    });
    const std::vector<sheet> sheets = {{"Data", records}, {"Old", {}, 0, 1}, {"Codes", {}, 0, 2}};
    const auto book = open_xls_workbook(xls_file(workbook_stream({}, sheets)), "test.xls");
    EXPECT_EQ(book->worksheet_visibility(),
              (visibilities{sheet_visibility::visible, sheet_visibility::hidden,
                            sheet_visibility::very_hidden}));
    book->activate(0);
    const sheet_layout& layout = book->layout();
    EXPECT_EQ(layout.merged, (std::vector<cell_area>{{2, 1, 4, 1}, {1, 2, 1, 3}}));
    EXPECT_EQ(layout.hidden_rows, std::vector<int>{3});
    EXPECT_EQ(layout.hidden_cols, (std::vector<column_span>{{3, 4}, {201, 256}}));
}

}  // namespace
}  // namespace tabrovia
