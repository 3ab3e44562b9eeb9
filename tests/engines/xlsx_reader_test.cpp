// The .xlsx reader through the workbook interface: workbooks written by libxlsxwriter, and
// hand-made packages for what writers rarely produce (missing references, rich and inline
// text, escapes, strict namespaces) and for damaged input.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/date_serial.h"
#include "engines/workbook.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

namespace fs = std::filesystem;
using testing_support::main_ns;
using testing_support::one_sheet;
using testing_support::write_zip;

// Gives each test a temporary directory of its own, removed with its contents afterwards. Packages
// are written there under names from file(), since open_workbook takes a path.
class xlsx_reader : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string that ends with them;
        // dir_ is set only after it has succeeded.
        std::string dir = (fs::temp_directory_path() / "xlsx_reader_XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // Writes `parts` and opens them with the first sheet active.
    std::unique_ptr<workbook> open_parts(const testing_support::parts& parts) {
        // The name is fixed, so a second call in one test writes to the same path; be done with
        // the earlier workbook before that.
        const std::string path = file("book.xlsx");
        write_zip(path, parts);
        auto book = open_workbook(path);
        book->activate(0);
        return book;
    }

    fs::path dir_;
};

// Asks for the cells of all rows that have values and drops the results. The tests of damaged
// input need it because a fault deep in a sheet need not show when the workbook is opened; what
// the reader throws goes on to the caller.
void read_all(workbook& book) {
    for (std::size_t i = 0; i < book.worksheet_names().size(); ++i) {
        book.activate(static_cast<int>(i));
        const used_range u = book.used();
        for (int r = 1; r <= u.rows; ++r)
            if (book.row_has_values(r))
                for (int c = 1; c <= u.cols; ++c) book.cell(r, c);
    }
}

TEST_F(xlsx_reader, reads_a_workbook_written_by_libxlsxwriter) {
    const std::string path = file("written.xlsx");
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* secret = workbook_add_worksheet(wb, "Secret");
    // The chart sheet stands third in the file but is not listed as a worksheet, so "Last", the
    // fourth sheet, gets index 2.
    lxw_chartsheet* chart_sheet = workbook_add_chartsheet(wb, "Chart");
    workbook_add_worksheet(wb, "Last");
    worksheet_hide(secret);
    // libxlsxwriter expects a chart to have at least one series.
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
    chart_add_series(chart, nullptr, "=Data!$D$4:$D$5");
    chartsheet_set_chart(chart_sheet, chart);

    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "$#,##0.00");
    lxw_format* stamp = workbook_add_format(wb);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm:ss");
    lxw_format* percent = workbook_add_format(wb);
    format_set_num_format(percent, "0%");
    lxw_datetime when = {2026, 12, 15, 14, 3, 9};

    // The data begins at C3; a formatted blank cell beyond it is not used.
    worksheet_write_string(data, 2, 2, "Name", nullptr);
    // Row 3, column 2 is C4 and comes back as cell(2, 1): the library counts from 0 in the sheet,
    // the reader from 1 in the used range. The bytes C3 AB are one character in UTF-8.
    worksheet_write_string(data, 3, 2, "Zo\xC3\xAB \"quoted\" it's", nullptr);
    worksheet_write_number(data, 3, 3, 12.5, money);
    worksheet_write_datetime(data, 3, 4, &when, stamp);
    worksheet_write_boolean(data, 3, 5, 1, nullptr);
    // libxlsxwriter does not calculate. The last argument is the result stored beside the formula,
    // and that is what the reader gives back.
    worksheet_write_formula_num(data, 4, 2, "=1+1", nullptr, 2);
    worksheet_write_formula_str(data, 4, 3, "=\"x\"", nullptr, "x");
    worksheet_write_blank(data, 4, 4, stamp);
    worksheet_write_number(data, 4, 5, 0.25, percent);
    worksheet_write_blank(data, 9, 9, money);
    // Closing writes the file and frees the workbook with its sheets and formats, so it has to
    // come before open_workbook, and none of those pointers may be used after it.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    auto book = open_workbook(path);
    EXPECT_EQ(book->worksheet_names(), (std::vector<std::string>{"Data", "Secret", "Last"}));
    book->activate(0);
    // The values fill C3 to F5, which is 3 rows by 4 columns. The blank at E5 lies inside and
    // reads as empty; the one at J10 must not widen the range.
    const used_range u = book->used();
    EXPECT_EQ((std::vector{u.first_row, u.first_col, u.rows, u.cols}), (std::vector{3, 3, 3, 4}));

    EXPECT_EQ(book->cell(1, 1).text, "Name");
    EXPECT_EQ(book->cell(2, 1).text, "Zo\xC3\xAB \"quoted\" it's");
    EXPECT_EQ(book->cell(2, 2).kind, cell_kind::currency);
    EXPECT_EQ(book->cell(2, 2).number, 12.5);
    const cell_value date = book->cell(2, 3);
    EXPECT_EQ(date.kind, cell_kind::date);
    EXPECT_EQ(date.dates, date_system::d1900);
    // The library turns the date into a serial and writes it as decimal text, so the last bits may
    // differ from serial_from_civil. A tolerance of 1e-9 days is less than a tenth of a
    // millisecond.
    EXPECT_NEAR(date.number, serial_from_civil({2026, 12, 15, 14, 3, 9}, date_system::d1900), 1e-9);
    EXPECT_EQ(book->cell(2, 4).kind, cell_kind::boolean);
    EXPECT_EQ(book->cell(2, 4).number, 1);
    EXPECT_EQ(book->cell(3, 1).kind, cell_kind::number);
    EXPECT_EQ(book->cell(3, 1).number, 2);
    EXPECT_EQ(book->cell(3, 2).text, "x");
    EXPECT_EQ(book->cell(3, 3).kind, cell_kind::empty);
    // 0% is neither a date nor a currency format, so the value stays a plain number.
    EXPECT_EQ(book->cell(3, 4).kind, cell_kind::number);
    EXPECT_EQ(book->cell(4, 1).kind, cell_kind::empty);  // past the used range

    book->activate(2);  // "Last", an empty worksheet: A1, one row, one column
    const used_range empty = book->used();
    EXPECT_EQ((std::vector{empty.first_row, empty.first_col, empty.rows, empty.cols}),
              (std::vector{1, 1, 1, 1}));
    EXPECT_EQ(book->cell(1, 1).kind, cell_kind::empty);
}

// Cells as writers other than Excel produce them: no "r" on rows or cells, inline and rich
// text with phonetic runs, escapes, formula strings, ISO dates, styles and every error value.
TEST_F(xlsx_reader, decodes_every_cell_type_and_text_form) {
    // The four digits of an _xHHHH_ escape are one UTF-16 unit. _x005F_ is an escaped underscore,
    // so _x005F_x0041_ reads as _x0041_ and not as A. D83D and DE00 join to the single character
    // U+1F600, the lone d800 becomes U+FFFD, and 00G1 is not hexadecimal and stays as written.
    // Entry 2 joins its runs to "ab" and leaves out the phonetic "c".
    const std::string strings =
        "<si><t>line_x000D_break _x005F_x0041_ _xD83D__xDE00_ _xd800_ _x00G1_</t></si>"
        "<si><t></t></si>"
        "<si><r><t>a</t></r><r><rPr><b/></rPr><t>b</t></r><rPh sb=\"0\" eb=\"1\"><t>c</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> </t></si>";
    // A row or cell without "r" follows the one before it: the first row is 1, the cells after B3
    // are C3 to H3, and the row after 3 is 4. Row 2 is absent.
    const std::string rows =
        "<row>"
        "<c t=\"inlineStr\"><is><r><t>Rich</t></r><r><t xml:space=\"preserve\"> text</t></r>"
        "<rPh><t>yomi</t></rPh></is></c>"
        "<c t=\"s\"><v>0</v></c>"
        "<c t=\"str\"><f>A1</f><v>from_x0009_formula</v></c>"
        "<c t=\"b\"><v>0</v></c>"
        "<c t=\"s\"><v>2</v></c>"
        "</row>"
        "<row r=\"3\">"
        "<c r=\"B3\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c t=\"d\"><v>2026-12-15T12:00:00</v></c>"
        "<c s=\"1\"><v>46371</v></c>"
        "<c s=\"2\"><v>9.99</v></c>"
        "<c s=\"3\"><v>1</v></c>"
        "<c t=\"s\"><v>1</v></c>"
        "<c t=\"s\"><v>3</v></c>"
        "</row>"
        "<row>"
        "<c t=\"e\"><v>#NULL!</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"e\"><v>#VALUE!</v></c>"
        "<c t=\"e\"><v>#REF!</v></c><c t=\"e\"><v>#NAME?</v></c><c t=\"e\"><v>#NUM!</v></c>"
        "<c t=\"e\"><v>#N/A</v></c><c t=\"e\"><v>#GETTING_DATA</v></c>"
        "</row>"
        "<row><c s=\"1\"/><c t=\"str\"><v></v></c></row>";  // nothing used
    auto book = open_parts(one_sheet(rows, strings));
    // Row 5 has a styled cell without a value and an empty text. Neither counts as used, so the
    // range ends at row 4; its eighth column, H, is reached in rows 3 and 4.
    const used_range u = book->used();
    EXPECT_EQ((std::vector{u.first_row, u.first_col, u.rows, u.cols}), (std::vector{1, 1, 4, 8}));

    struct expected_text {
        int row, col;
        const char* text;
    };
    for (const auto& e : std::vector<expected_text>{
             {1, 1, "Rich text"},
             {1, 2, "line\rbreak _x0041_ \xF0\x9F\x98\x80 \xEF\xBF\xBD _x00G1_"},
             {1, 3, "from\tformula"},
             {1, 5, "ab"},
             {3, 8, " "}}) {
        const cell_value v = book->cell(e.row, e.col);
        EXPECT_EQ(v.kind, cell_kind::text) << e.row << "," << e.col;
        EXPECT_EQ(v.text, e.text) << e.row << "," << e.col;
    }

    struct expected_value {
        int row, col;
        cell_kind kind;
        double number;
    };
    // 2026-12-15 is serial 46371 in the 1900 system and noon adds a half, so this is 46371.5. The
    // styled number in D3 is the same day at midnight.
    const double iso = serial_from_civil({2026, 12, 15, 12, 0, 0}, date_system::d1900);
    // Empty cells must report the number 0 whatever the reason: row 2 does not exist, A3 precedes
    // the first cell of its row, G3 is the empty shared string, and column 9 lies outside the
    // range.
    for (const auto& e : std::vector<expected_value>{{1, 4, cell_kind::boolean, 0},
                                                     {2, 1, cell_kind::empty, 0},
                                                     {3, 1, cell_kind::empty, 0},
                                                     {3, 3, cell_kind::date, iso},
                                                     {3, 4, cell_kind::date, 46371},
                                                     {3, 5, cell_kind::currency, 9.99},
                                                     {3, 6, cell_kind::date, 1},
                                                     {3, 7, cell_kind::empty, 0},
                                                     {4, 9, cell_kind::empty, 0}}) {
        const cell_value v = book->cell(e.row, e.col);
        EXPECT_EQ(v.kind, e.kind) << e.row << "," << e.col;
        EXPECT_EQ(v.number, e.number) << e.row << "," << e.col;
    }

    // The codes follow the order in which row 4 writes the names, from #NULL! as 0x00 and #DIV/0!
    // as 0x07 to #GETTING_DATA as 0x2B. They are the numbers .xls files store, so error_code means
    // the same for both formats.
    const std::uint8_t codes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};
    for (int col = 1; col <= 8; ++col) {
        const cell_value v = book->cell(4, col);
        EXPECT_EQ(v.kind, cell_kind::error) << col;
        EXPECT_EQ(v.error_code, codes[col - 1]) << col;
    }
    EXPECT_EQ(book->cell(3, 2).error_code, 0x07);
}

// Strict OOXML namespaces, prefixed element names, and the 1904 flag that a later extension
// element of the same local name must not undo.
// openpyxl and many generators store formulas without their results.
TEST_F(xlsx_reader, tells_formulas_without_values_from_empty_cells) {
    const auto book = open_parts(one_sheet(
        "<row r=\"1\"><c r=\"A1\"><f>B1*2</f></c><c r=\"B1\" t=\"str\"><f>\"a\"</f></c>"
        "<c r=\"C1\"><f>1+2</f><v>3</v></c><c r=\"D1\" t=\"str\"><f>\"\"</f><v></v></c>"
        "</row>"));
    // A1 and B1 have a formula but no v element, so their values are unknown. The empty v of D1 is
    // a known empty text and does not count as used, which leaves three columns.
    EXPECT_EQ(book->used().cols, 3);
    EXPECT_TRUE(book->cell(1, 1).is_formula_without_value());
    EXPECT_TRUE(book->cell(1, 2).is_formula_without_value());
    EXPECT_EQ(book->cell(1, 3).number, 3);
    EXPECT_EQ(book->cell(1, 4).kind, cell_kind::empty);  // a stored empty text
}

TEST_F(xlsx_reader, reads_strict_prefixed_parts_and_the_1904_date_system) {
    const std::string strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const std::string strict_rel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    // one_sheet supplies a complete package, and the assignments below replace its parts of the
    // same path.
    auto parts = one_sheet("");
    parts["_rels/.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + strict_rel + "/officeDocument\" "
        "Target=\"/xl/workbook.xml\"/></Relationships>";
    // Elements carry the prefix x and the relationship id the prefix rel, so a search for the
    // usual raw names, such as sheet or r:id, would find nothing; namespace and local name have to
    // decide. The workbookPr in the extension has no date1904 attribute.
    parts["xl/workbook.xml"] =
        "<x:workbook xmlns:x=\"" + strict + "\" xmlns:rel=\"" + strict_rel + "\">"
        "<x:workbookPr date1904=\"1\"/><x:sheets>"
        "<x:sheet name=\"Only\" sheetId=\"1\" rel:id=\"rId1\"/></x:sheets><x:extLst><x:ext>"
        "<x15:workbookPr xmlns:x15=\"urn:x15\" chartTrackingRefBase=\"1\"/></x:ext></x:extLst>"
        "</x:workbook>";
    // The target is relative to xl/ and needs its dot segments resolved:
    // ./sheets/../worksheets/sheet1.xml is xl/worksheets/sheet1.xml. The target in _rels/.rels
    // starts with a slash and counts from the package root.
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + strict_rel + "/worksheet\" "
        "Target=\"./sheets/../worksheets/sheet1.xml\"/></Relationships>";
    parts["xl/worksheets/sheet1.xml"] =
        "<x:worksheet xmlns:x=\"" + strict + "\"><x:sheetData><x:row r=\"2\">"
        "<x:c r=\"B2\" t=\"d\"><x:v>1904-01-02</x:v></x:c>"
        "<x:c r=\"C2\" t=\"inlineStr\"><x:is><x:t>t</x:t></x:is></x:c>"
        "</x:row></x:sheetData></x:worksheet>";
    auto book = open_parts(parts);
    EXPECT_EQ(book->worksheet_names(), std::vector<std::string>{"Only"});
    const used_range u = book->used();
    EXPECT_EQ((std::vector{u.first_row, u.first_col, u.rows, u.cols}), (std::vector{2, 2, 1, 2}));
    const cell_value d = book->cell(1, 1);
    EXPECT_EQ(d.kind, cell_kind::date);
    EXPECT_EQ(d.dates, date_system::d1904);
    // Day 0 of the 1904 system is 1904-01-01, so the second of January is 1.
    EXPECT_EQ(d.number, 1);
    EXPECT_EQ(book->cell(1, 2).text, "t");
}

TEST_F(xlsx_reader, skips_the_empty_rows_between_the_first_and_the_last_cell_of_a_sheet) {
    auto book = open_parts(one_sheet(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"));
    // 1048576 rows and 16384 columns (XFD) are the limits of an .xlsx sheet, so these two cells
    // span the full grid.
    const used_range u = book->used();
    EXPECT_EQ((std::vector{u.first_row, u.first_col, u.rows, u.cols}),
              (std::vector{1, 1, 1048576, 16384}));
    int rows_with_values = 0;
    // This asks about more than a million rows, so the answer for a missing row has to be cheap. A
    // true adds 1 to the sum.
    for (int r = 1; r <= u.rows; ++r) rows_with_values += book->row_has_values(r);
    EXPECT_EQ(rows_with_values, 2);
    EXPECT_EQ(book->cell(1048576, 16384).number, 2);
    EXPECT_EQ(book->cell(1048576, 16383).kind, cell_kind::empty);
    EXPECT_EQ(book->cell(1, 1).number, 1);  // an earlier row: the stream starts over
    EXPECT_EQ(book->cell(1, 2).kind, cell_kind::empty);
}

// Texts outside the shared-string table live in the reader's own storage; every value of a
// row must stay right while that row is read, in any order. Short texts are kept from the
// first pass; long ones overflow that store and the sheet is streamed again, row by row.
class reading_order : public xlsx_reader, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(reading_order, gives_the_same_cells_in_any_order) {
    // One run has short texts, the other 1,200 texts of over 15,000 characters, about 18 million
    // in all.
    const std::size_t padding = GetParam();
    // The text names its row and column and grows by 7 characters a column, so a value taken from
    // another cell, or cut to another's length, is noticed. With no padding text(1, 2) is "1:2"
    // and 14 x. The longest has 15203 x after its prefix, below the 32,767 characters a cell may
    // hold.
    const auto text = [&](int n, int c) {
        return std::to_string(n) + ":" + std::to_string(c) +
               std::string(padding + static_cast<std::size_t>(c * 7), 'x');
    };
    std::string rows;
    for (int n = 1; n <= 40; ++n) {
        // The rows are numbered 2, 4 and so on to 80. Their cells have no "r" and fill columns A
        // to AD.
        rows += "<row r=\"" + std::to_string(n * 2) + "\">";
        for (int c = 0; c < 30; ++c)
            rows += "<c t=\"inlineStr\"><is><t>" + text(n, c) + "</t></is></c>";
        rows += "</row>";
    }
    auto book = open_parts(one_sheet(rows));
    const used_range u = book->used();
    ASSERT_EQ(u.rows, 79);  // rows 2 to 80, every other one empty
    // Row 1 of the range is sheet row 2, so odd rows hold values and even ones are gaps: row 79
    // gives n = 40. The column is reduced by 1 because text counts it from 0.
    const auto expected = [&](int row, int col) {
        return row % 2 == 0 ? std::string() : text((row + 1) / 2, col - 1);
    };
    // Collects the row from right to left and compares only afterwards, so a value spoiled by a
    // later call on the same row shows. A failed ASSERT leaves this lambda, not the whole test.
    const auto check_row = [&](int row) {
        std::vector<cell_value> values;
        for (int c = u.cols; c >= 1; --c) values.push_back(book->cell(row, c));
        for (int c = u.cols; c >= 1; --c)
            ASSERT_EQ(values[static_cast<std::size_t>(u.cols - c)].text, expected(row, c))
                << row << "," << c;
        EXPECT_EQ(book->row_has_values(row), row % 2 == 1) << row;
        // The row read whole, one column past the used range.
        std::vector<cell_value> whole(static_cast<std::size_t>(u.cols) + 1);
        // The vector is one longer than the row, and its surplus element must end up empty.
        book->row_values(row, whole);
        for (int c = 1; c <= u.cols; ++c)
            ASSERT_EQ(whole[static_cast<std::size_t>(c - 1)].text, expected(row, c)) << row << "," << c;
        EXPECT_EQ(whole.back().kind, cell_kind::empty);
    };
    // Steps of 3 from row 79 down to 1 land on filled and empty rows in turn, each before the last
    // one read. The second loop then starts again at the top and visits every row.
    for (int r = u.rows; r >= 1; r -= 3) check_row(r);
    for (int r = 1; r <= u.rows; ++r) check_row(r);
}

// The values are the padding: with 0 the cells are kept from the first pass, with 15000 the sheet
// is streamed again. They apply to the TEST_P further down as well.
INSTANTIATE_TEST_SUITE_P(texts, reading_order, ::testing::Values(0, 15000),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("kept") : std::string("streamed");
                         });

// An integer literal past 64 bits keeps its digits beside the texts of its row, whether the
// sheet's cells were kept or are streamed again.
TEST_P(reading_order, keeps_the_digits_of_long_integer_literals) {
    // Twice the parameter is at most 30000, still within a cell's 32,767 characters; 15 such cells
    // put 450,000 in one row. With 0 the padding cells are empty texts.
    const std::string padding(GetParam() * 2, 'x');  // 15 of them a row overflow the store
    std::string padding_cells;
    for (int c = 0; c < 15; ++c) padding_cells += "<c t=\"inlineStr\"><is><t>" + padding + "</t></is></c>";
    // The number n followed by nines has more digits than the 20 of the largest unsigned 64-bit
    // integer.
    const auto digits = [](int n) { return std::to_string(n) + "9999999999999999999999"; };
    std::string rows;
    // The long literals stand in columns 1 and 17 with the 15 texts between them, so storing those
    // texts must not disturb the digits already taken from the row.
    for (int n = 1; n <= 40; ++n)
        rows += "<row r=\"" + std::to_string(n) + "\"><c><v>" + digits(n) + "</v></c>" +
                padding_cells + "<c><v>-" + digits(n) + "</v></c></row>";
    auto book = open_parts(one_sheet(rows));
    // The last row comes first, then a return to the start, the row after it, and a jump ahead.
    for (const int row : {40, 1, 2, 17}) {
        std::vector<cell_value> values(17);
        book->row_values(row, values);
        EXPECT_EQ(values[0].digits, digits(row)) << row;
        EXPECT_EQ(values[16].digits, "-" + digits(row)) << row;
        // The number is still filled, with the double nearest to the literal.
        EXPECT_EQ(values[0].number, std::stod(digits(row))) << row;
        // These single cells are read after row_values has gone through the row, and both ways
        // must agree.
        EXPECT_EQ(book->cell(row, 17).digits, "-" + digits(row)) << row;
        EXPECT_EQ(book->cell(row, 2).text, padding) << row;
    }
    // A literal within 64 bits is a whole, not its text.
    auto small = open_parts(one_sheet("<row><c><v>123456789012345678</v></c></row>"));
    // The literal has 18 digits and lies above 2^53, where a double can no longer hold each
    // integer, so the exact value has to come from whole.
    EXPECT_TRUE(small->cell(1, 1).digits.empty());
    EXPECT_EQ(small->cell(1, 1).whole, 123456789012345678);
}

// One damaged package and what its refusal must say. The name becomes part of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct bad_package {
    const char* name;
    testing_support::parts parts;
    const char* message;  // a fragment the error must hold besides the file name
};

class refused_package : public xlsx_reader, public ::testing::WithParamInterface<bad_package> {};

TEST_P(refused_package, is_refused_with_a_message_naming_the_file) {
    const std::string path = file("bad.xlsx");
    write_zip(path, GetParam().parts);
    // Opening may succeed while the fault sits in a sheet, so the cells are read inside the try
    // too. FAIL leaves the test at once; an exception of another type is not caught here and fails
    // it as well.
    try {
        auto book = open_workbook(path);
        read_all(*book);
        FAIL() << "read without complaint";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    }
}

// Replaces the whole worksheet part, for faults that lie outside the rows, such as a missing end
// or a document type.
testing_support::parts with_sheet(const std::string& xml) {
    return one_sheet("", "", {{"xl/worksheets/sheet1.xml", xml}});
}

// Limits are tried one step past the edge: XFE follows XFD, 1048577 follows the last row, and
// index 1 follows the single entry of a table whose valid index is 0. A cell without "r" must
// still be reported by its counted position, as A1. The entity case has to fail on the document
// type itself, not on the expanded text.
INSTANTIATE_TEST_SUITE_P(
    damaged, refused_package,
    ::testing::Values(
        bad_package{"not_a_workbook", {{"test.txt", "hello"}}, "not an Excel workbook"},
        bad_package{"missing_sheet_part",
                    one_sheet("", "", {{"xl/_rels/workbook.xml.rels",
                                        "<Relationships><Relationship Id=\"rId1\" "
                                        "Type=\"x/worksheet\" Target=\"gone.xml\"/>"
                                        "</Relationships>"}}),
                    "xl/gone.xml is missing"},
        bad_package{"broken_xml", one_sheet("<row><c><v>1</v></row>"), "not well-formed XML"},
        bad_package{"truncated_xml",
                    with_sheet(std::string("<worksheet xmlns=\"") + main_ns +
                               "\"><sheetData><row><c><v>1</v>"),
                    "not well-formed XML"},
        bad_package{"entity_expansion",
                    with_sheet("<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                               "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t>"
                               "</is></c></row></sheetData></worksheet>"),
                    "document type"},
        bad_package{"shared_string_past_the_table",
                    one_sheet("<row><c r=\"B7\" t=\"s\"><v>1</v></c></row>", "<si><t>a</t></si>"),
                    "sheet \"Sheet1\", cell B7: refers to shared string 1, but the table holds 1"},
        bad_package{"column_past_xfd", one_sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
                    "\"XFE1\""},
        bad_package{"row_past_the_last", one_sheet("<row r=\"1048577\"><c><v>1</v></c></row>"),
                    "\"1048577\""},
        bad_package{"rows_out_of_order",
                    one_sheet("<row r=\"5\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>"),
                    "row 2 comes after row 5"},
        bad_package{"unknown_error_value", one_sheet("<row><c t=\"e\"><v>#OOPS</v></c></row>"),
                    "sheet \"Sheet1\", cell A1: holds \"#OOPS\", which is no error value"},
        bad_package{"bad_number", one_sheet("<row><c r=\"C1\"><v>12abc</v></c></row>"),
                    "sheet \"Sheet1\", cell C1: holds \"12abc\", which is no number"},
        bad_package{"bad_iso_date", one_sheet("<row><c t=\"d\"><v>yesterday</v></c></row>"),
                    "no ISO 8601 date"},
        bad_package{"unknown_cell_type", one_sheet("<row><c t=\"q\"><v>1</v></c></row>"),
                    "cell type \"q\" is unknown"},
        // The reader's buffers must not grow with whatever a crafted part holds.
        bad_package{"text_past_a_cells_capacity",
                    one_sheet("<row><c t=\"inlineStr\"><is><t>" + std::string(1 << 20, 'a') +
                              "a</t></is></c></row>"),
                    "32,767 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(xlsx_reader, refuses_a_zip_archive_cut_short) {
    const std::string whole = file("whole.xlsx");
    write_zip(whole, one_sheet("<row><c><v>1</v></c></row>"));
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = file("cut.xlsx");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened again. The half that is kept lacks the central directory, which a zip
    // archive has at its end.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    try {
        read_all(*open_workbook(cut));
        FAIL() << "read without complaint";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(cut), std::string::npos) << e.what();
    }
}

// Sets the inflated size that the local and the central header of entry `name` declare.
void declare_size(const std::string& path, const std::string& name, std::uint32_t size) {
    // Only the claim changes. The packed data, packed sizes and checksums stay, so the entry still
    // inflates to its real content.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    // Goes through the places where the signature occurs, keeps those whose header holds the
    // entry's name, and writes the size as four bytes, lowest first: 1000, or 0x3E8, becomes E8 03
    // 00 00.
    const auto patch = [&](const std::string& signature, std::size_t name_at, std::size_t size_at) {
        for (std::size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 1))
            if (bytes.compare(at + name_at, name.size(), name) == 0)
                for (int i = 0; i < 4; ++i)
                    bytes[at + size_at + static_cast<std::size_t>(i)] =
                        static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // In a local header the name starts at byte 30 and the inflated size at 22; in a central one
    // they are at 46 and 24. Changing both keeps them in agreement, whichever of them is read.
    patch(std::string("PK\x03\x04", 4), 30, 22);
    patch(std::string("PK\x01\x02", 4), 46, 24);
    // Reading has moved the file position to the end, so without this the bytes would be appended
    // instead of replacing the old ones. Their count is unchanged, and nothing of the old file
    // remains.
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(xlsx_reader, refuses_parts_that_inflate_past_their_claim_or_claim_too_much) {
    std::string rows;
    // Each row takes more than 25 bytes, so 2000 of them come to over 50,000, far past the 1000
    // declared below.
    for (int r = 1; r <= 2000; ++r) rows += "<row><c><v>" + std::to_string(r) + "</v></c></row>";
    const std::string runaway = file("runaway.xlsx");
    write_zip(runaway, one_sheet(rows));
    declare_size(runaway, "xl/worksheets/sheet1.xml", 1000);
    const std::string huge = file("huge.xlsx");
    write_zip(huge, one_sheet(rows));
    // The claim is close to 4 GiB while the real part is small, so the declared size alone has to
    // bring the refusal.
    declare_size(huge, "xl/workbook.xml", 0xFFFFFFF0u);
    // A part several times the inflating thread's buffers: the fault shows only after the
    // parser has taken many full chunks, and must still reach it rather than end the part.
    std::string long_rows;
    // 3000 rows of over 1000 characters make more than 3,000,000 bytes, so the declared 2,000,000
    // are passed about two thirds of the way through.
    for (int r = 1; r <= 3000; ++r)
        long_rows += "<row><c t=\"inlineStr\"><is><t>" + std::string(1000, 'a') + "</t></is></c></row>";
    const std::string long_runaway = file("long_runaway.xlsx");
    write_zip(long_runaway, one_sheet(long_rows));
    declare_size(long_runaway, "xl/worksheets/sheet1.xml", 2'000'000);

    // A worksheet's part is told by the sheet's name; the workbook part by its path.
    for (const auto& [path, fragment] :
         {std::pair{runaway, "sheet \"Sheet1\": its part xl/worksheets/sheet1.xml inflates past "
                             "its declared size"},
          std::pair{huge, "part xl/workbook.xml claims"},
          std::pair{long_runaway, "sheet \"Sheet1\": its part xl/worksheets/sheet1.xml inflates "
                                  "past its declared size of 2000000 bytes"}}) {
        try {
            // The workbook is a temporary that lives until read_all returns or throws. Reading the
            // cells is needed because the sheet's part can fail long after opening.
            read_all(*open_workbook(path));
            ADD_FAILURE() << path << " read without complaint";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(fragment), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace tabrovia
