/*
 * Builds small .xls files in memory, opens them through open_xls_workbook under the name test.xls,
 * and checks the sheet names, the used range and the cell values, or else the error message. Each
 * test joins BIFF records into the workbook's globals and a sheet's cells, which workbook_stream
 * lays out and a compound file wraps. The records count rows and columns from 0 in the sheet,
 * while book->cell counts from 1 in the used range, so file row 2 can be row 1 of the results. A
 * sheet's cells are read after activate has chosen it by its index in worksheet_names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/xls/xls_workbook.h"
#include "xls_test_files.h"

namespace tabrovia {
namespace {

using namespace xls_test;

// XF records 0 to 15 show General; 16 the file's own date format 164, 17 the built-in
// currency format 7 (which has no FORMAT record here).
bytes cell_formats() {
    // Format numbers below 164 are built in, so a file's own formats start there; the FORMAT
    // record ties the number to its text.
    bytes all = record(0x041E, data().u16(164).str("yyyy-mm-dd"));
    for (unsigned i = 0; i < 18; ++i) {
        const unsigned format = i == 16 ? 164 : i == 17 ? 7 : 0;
        // A cell names an XF by its position among these records, so the 16 General ones must come
        // before the two special ones. The four zero words fill the record to the 20 bytes it has
        // in BIFF8.
        all = cat({all, record(0x00E0, data().u16(0).u16(format).u32(0).u32(0).u32(0).u32(0))});
    }
    return all;
}

// The result must be exactly 8 bytes, either the double of a number or the output of
// special_result, since the flags follow it directly. A text result also needs a STRING record,
// which the caller adds after this one.
bytes formula(unsigned row, unsigned col, const bytes& result, unsigned xf = 15) {
    data d;
    d.cell(row, col, xf);
    d.b.insert(d.b.end(), result.begin(), result.end());
    d.u16(0).u32(0).u16(0);  // flags, chn, an empty parsed expression
    return record(0x0006, d);
}
// Fills the 8 bytes of a formula's result when it is not a number. The last two bytes, 0xFFFF,
// would be the top of a NaN, which tells the result from a stored double. Type 0 is a text, 1 a
// boolean, 2 an error code and 3 an empty text; the value matters for 1 and 2.
bytes special_result(unsigned type, unsigned value) {
    return data().u8(type).u8(0).u8(value).u8(0).u8(0).u8(0).u16(0xFFFF).b;
}

std::unique_ptr<workbook> open_bytes(const bytes& file) {
    return open_xls_workbook(file, "test.xls");
}

// A date shown as elapsed time ([h]:mm:ss, built-in format 46) is a duration; one shown as a
// time of day (h:mm:ss, 21) is not.
TEST(xls_workbook, tells_durations_by_their_format) {
    // No FORMAT records are written, so the reader has to know 46 and 21 by their numbers.
    bytes globals;
    for (unsigned i = 0; i < 18; ++i) {
        const unsigned format = i == 16 ? 46 : i == 17 ? 21 : 0;
        globals = cat(
            {globals, record(0x00E0, data().u16(0).u16(format).u32(0).u32(0).u32(0).u32(0))});
    }
    // As elapsed time 40.5 days are 972 hours; 0.5 as a time of day is noon.
    const bytes cells = cat({record(0x0203, data().cell(0, 0, 16).f64(40.5)),
                             record(0x0203, data().cell(0, 1, 17).f64(0.5))});
    const auto book = open_bytes(xls_file(workbook_stream(globals, {{"Data", cells}})));
    book->activate(0);
    EXPECT_EQ(book->cell(1, 1).kind, cell_kind::date);
    EXPECT_TRUE(book->cell(1, 1).elapsed);
    EXPECT_EQ(book->cell(1, 2).kind, cell_kind::date);
    EXPECT_FALSE(book->cell(1, 2).elapsed);
}

TEST(xls_workbook, reads_every_kind_of_cell_record_relative_to_the_used_range) {
    const bytes globals = cat({
        record(0x0022, data().u16(1)),  // DATEMODE: the 1904 system
        cell_formats(),
        record(0x00FC, data().u32(3).u32(3).str("alpha").str("").str("beta")),
    });
    // The text has 7 UTF-16 units, and the flag byte 1 after the count says that each takes two
    // bytes; 0 would mean one.
    data label_utf16;
    label_utf16.cell(4, 2).u16(7).u8(1).utf16(u"label \u00E9");
    // An RK value keeps two flags in its low bits: 2 marks an integer in the upper 30 bits, 1 a
    // division by 100. So (250 << 2) | 3 is 250 / 100 = 2.5, while 0x3FF00000 without flags is the
    // top half of the double 1.0. MULRK (0x00BD) holds the row, the first column, pairs of XF and
    // RK, and the last column.
    const bytes cells = cat({
        record(0x0200, data().u32(0).u32(100).u16(0).u16(50).u16(0)),  // DIMENSIONS, not trusted
        record(0x00FD, data().cell(2, 2).u32(0)),
        record(0x0203, data().cell(2, 3, 16).f64(45000.5)),
        record(0x027E, data().cell(2, 4, 17).u32((7u << 2) | 2)),
        record(0x00BD, data().u16(3).u16(2).u16(15).u32((1u << 2) | 2).u16(15).u32((250u << 2) | 3)
                           .u16(16).u32(0x3FF00000).u16(4)),
        record(0x0204, label_utf16),
        record(0x0205, data().cell(4, 3).u8(1).u8(0)),
        record(0x0205, data().cell(4, 4).u8(0x07).u8(1)),
        formula(5, 2, special_result(0, 0)),
        record(0x0207, data().str("from formula")),
        formula(5, 3, special_result(1, 1)),
        formula(5, 4, special_result(2, 0x2A)),
        formula(5, 5, special_result(3, 0)),  // an empty text: no value
        formula(5, 6, data().f64(3.5).b),
        record(0x00FD, data().cell(6, 2).u32(1)),  // the empty shared string: no value
        record(0x0201, data().cell(6, 7)),         // BLANK, formatting only
        record(0x00BE, data().u16(9).u16(0).u16(15).u16(15).u16(15).u16(11)),  // MULBLANK
        formula(7, 2, special_result(0, 0)),
        record(0x04BC, data().u32(0)),  // SHRFMLA between the FORMULA and its STRING
        record(0x0207, data().str("shared")),
        record(0x0204, data().cell(7, 4).str("")),  // an empty LABEL: no value
    });
    const auto book = open_bytes(xls_file(workbook_stream(globals, {{"Data", cells}})));
    ASSERT_EQ(book->worksheet_names(), std::vector<std::string>{"Data"});
    book->activate(0);
    // The values lie in file rows 2 to 7 and columns 2 to 6, which gives 6 rows and 5 columns from
    // C3. The wider DIMENSIONS, the BLANK in column 7 and the MULBLANK in row 9 must not stretch
    // the range.
    const used_range used = book->used();
    EXPECT_EQ(used.first_row, 3);
    EXPECT_EQ(used.first_col, 3);
    EXPECT_EQ(used.rows, 6);
    EXPECT_EQ(used.cols, 5);

    struct expected_cell {
        int row, col;
        cell_kind kind;
        double number;
        std::string text;
    };
    // The LABEL written at row 4, column 2 is expected at 3,1: both lose the range's start of 2
    // and gain 1.
    const expected_cell expected[] = {
        {1, 1, cell_kind::text, 0, "alpha"},
        {1, 2, cell_kind::date, 45000.5, ""},
        {1, 3, cell_kind::currency, 7, ""},
        {2, 1, cell_kind::number, 1, ""},
        {2, 2, cell_kind::number, 2.5, ""},
        {2, 3, cell_kind::date, 1, ""},
        {3, 1, cell_kind::text, 0, "label \u00E9"},
        {3, 2, cell_kind::boolean, 1, ""},
        {3, 3, cell_kind::error, 0, ""},
        {3, 4, cell_kind::empty, 0, ""},
        {4, 1, cell_kind::text, 0, "from formula"},
        {4, 2, cell_kind::boolean, 1, ""},
        {4, 3, cell_kind::error, 0, ""},
        {4, 4, cell_kind::empty, 0, ""},
        {4, 5, cell_kind::number, 3.5, ""},
        {5, 1, cell_kind::empty, 0, ""},
        {6, 1, cell_kind::text, 0, "shared"},
        {6, 3, cell_kind::empty, 0, ""},
    };
    for (const expected_cell& e : expected) {
        SCOPED_TRACE(testing::Message() << "cell " << e.row << "," << e.col);
        const cell_value v = book->cell(e.row, e.col);
        EXPECT_EQ(v.kind, e.kind);
        // Error cells are compared by code after the loop; an empty cell must report the number 0.
        if (e.kind == cell_kind::text) {
            EXPECT_EQ(v.text, e.text);
        } else if (e.kind != cell_kind::error) {
            EXPECT_EQ(v.number, e.number);
        }
    }
    EXPECT_EQ(book->cell(1, 2).dates, date_system::d1904);
    EXPECT_EQ(book->cell(3, 3).error_code, 0x07);
    EXPECT_EQ(book->cell(4, 3).error_code, 0x2A);
    EXPECT_EQ(book->cell(0, 1).kind, cell_kind::empty);  // outside the used range
    EXPECT_EQ(book->cell(7, 1).kind, cell_kind::empty);
}

// A text result lies in the STRING record after its FORMULA; without that record the value is
// unknown, not empty, whether another cell or the sheet's end comes next.
TEST(xls_workbook, a_text_formula_without_its_string_record_has_no_value) {
    // The NUMBER record stands where the first formula's text should be, and the sheet's EOF where
    // the second's should.
    const bytes cells = cat({
        formula(0, 0, special_result(0, 0)),
        record(0x0203, data().cell(0, 1).f64(1)),
        formula(1, 0, special_result(0, 0)),
    });
    const auto book = open_bytes(xls_file(workbook_stream({}, {{"Data", cells}})));
    book->activate(0);
    EXPECT_TRUE(book->cell(1, 1).is_formula_without_value());
    EXPECT_EQ(book->cell(1, 2).number, 1);
    EXPECT_TRUE(book->cell(2, 1).is_formula_without_value());
}

TEST(xls_workbook, cells_in_any_order_and_far_apart_read_the_same_both_ways) {
    const bytes globals = record(0x00FC, data().u32(2).u32(2).str("first").str("last"));
    // The first record is the last cell of the BIFF8 grid of 65536 rows by 256 columns, and row 5
    // gets column 1 before column 0, so the order of records tells nothing about position.
    const bytes cells = cat({
        record(0x00FD, data().cell(65535, 255).u32(1)),
        record(0x0203, data().cell(5, 1).f64(1)),
        record(0x00FD, data().cell(0, 0).u32(0)),
        record(0x0203, data().cell(5, 1).f64(2)),  // written twice: the last one holds
        record(0x0203, data().cell(5, 0).f64(3)),
    });
    const auto book = open_bytes(xls_file(workbook_stream(globals, {{"Sparse", cells}})));
    book->activate(0);
    const used_range used = book->used();
    EXPECT_EQ(used.rows, 65536);
    EXPECT_EQ(used.cols, 256);
    // The second pass begins at the last row after the first has ended in an empty one, so a miss
    // or a step back must not change later answers.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(book->cell(65536, 256).text, "last");
        EXPECT_EQ(book->cell(6, 1).number, 3);
        EXPECT_EQ(book->cell(6, 2).number, 2);
        EXPECT_EQ(book->cell(6, 3).kind, cell_kind::empty);
        EXPECT_EQ(book->cell(1, 1).text, "first");
        EXPECT_EQ(book->cell(30000, 1).kind, cell_kind::empty);
    }
}

TEST(xls_workbook, lists_worksheets_only_hidden_ones_included) {
    // Worksheets and dialogs share BOUNDSHEET type 0. Bit 0x10 in the first byte of WSBOOL marks
    // the dialog (0x11 against 0x01), so the sheet's own records have to be looked at.
    const bytes plain_wsbool = record(0x0081, data().u8(0x01).u8(0x04));
    const bytes dialog_wsbool = record(0x0081, data().u8(0x11).u8(0x04));
    const bytes one_cell = record(0x0203, data().cell(0, 0).f64(42));
    const std::vector<sheet> sheets = {
        {"Data", cat({plain_wsbool, one_cell})},
        {"Chart1", {}, 2},
        {"Dialog1", dialog_wsbool},
        {"Macro1", {}, 1},
        {"Hidden", one_cell, 0, 1},
        {"Very hidden", {}, 0, 2},
    };
    const auto book = open_bytes(xls_file(workbook_stream({}, sheets)));
    EXPECT_EQ(book->worksheet_names(), (std::vector<std::string>{"Data", "Hidden", "Very hidden"}));
    // The index counts the listed worksheets, not the sheets of the file: 1 is "Hidden", the fifth
    // one written.
    book->activate(1);
    EXPECT_EQ(book->cell(1, 1).number, 42);
    book->activate(2);
    const used_range empty = book->used();  // a sheet without values reports A1
    EXPECT_EQ(empty.first_row, 1);
    EXPECT_EQ(empty.first_col, 1);
    EXPECT_EQ(empty.rows, 1);
    EXPECT_EQ(empty.cols, 1);
    EXPECT_EQ(book->cell(1, 1).kind, cell_kind::empty);
}

// BIFF5 texts have no flag byte for the character width, the XF records take 16 bytes instead of
// 20, and the stream is called "Book". The sheet name and the format text need the code page as
// much as the cells do.
TEST(xls_workbook, excel_5_texts_are_decoded_through_the_code_page) {
    // Code page 1253, Windows Greek: 0xC1 0xE2 is "Αβ", 0xF9 is "ω".
    const bytes globals = cat({
        record(0x0042, data().u16(1253)),
        record(0x041E, data().u16(164).u8(5).raw("\"\xF9\" 0")),
        record(0x00E0, data().u16(0).u16(164).u32(0).u32(0).u32(0)),
    });
    const bytes cells = cat({
        record(0x0204, data().cell(0, 0, 0).u16(2).raw("\xC1\xE2")),
        formula(0, 1, special_result(0, 0), 0),
        record(0x0207, data().u16(1).raw("\xF9")),
        record(0x0203, data().cell(0, 2, 0).f64(5)),
    });
    const bytes stream = workbook_stream(globals, {{"\xD6\xfd\xeb\xeb\xef", cells}}, 0x0500);
    const auto book = open_bytes(compound_file({{"Book", stream}}));
    EXPECT_EQ(book->worksheet_names(), std::vector<std::string>{"\u03A6\u03CD\u03BB\u03BB\u03BF"});
    book->activate(0);
    EXPECT_EQ(book->cell(1, 1).text, "\u0391\u03B2");
    EXPECT_EQ(book->cell(1, 2).text, "\u03C9");
    EXPECT_EQ(book->cell(1, 3).kind, cell_kind::number);  // a quoted literal is no date
}

TEST(xls_workbook, damaged_and_protected_files_are_refused_naming_the_file_and_the_fault) {
    const bytes one_cell = record(0x0203, data().cell(0, 0).f64(1));
    const bytes good = workbook_stream({}, {{"Data", one_cell}});
    // BOF takes 20 bytes (4 of header, 16 of data) and the globals are empty, so the BOUNDSHEET
    // starts at 20 and its offset field at 24. With 0x7F as its third byte the offset is at least
    // 0x7F0000, far past this short stream.
    bytes outside = good;
    outside[24 + 2] = 0x7F;  // the BOUNDSHEET's offset, past the end
    // The last 6 bytes are the 4-byte EOF and 2 of the 14 data bytes of NUMBER, which then claims
    // more than is left.
    const bytes cut = bytes(good.begin(), good.end() - 6);
    bytes many_cells;
    // 600 records of 18 bytes make over 10,000 bytes, above the 4096 from which a stream lies in
    // 512-byte sectors; loop_first_stream needs at least three of those.
    for (unsigned row = 0; row < 600; ++row)
        many_cells = cat({many_cells, record(0x0203, data().cell(row, 0).f64(row))});
    const bytes big = xls_file(workbook_stream({}, {{"Data", many_cells}}));
    bytes looping = big;
    loop_first_stream(looping);
    // The right signature over zeros: the refusal has to come from the rest of the header.
    bytes not_ole(1024, 0);
    const unsigned char magic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(magic), std::end(magic), not_ole.begin());

    struct bad_case {
        const char* what;
        bytes file;
        const char* message;
    };
    // Positions in messages count from 1 or use letters: column index 300 is reported as column
    // 301, row 0 and column 0 as A1.
    const bad_case cases[] = {
        {"FILEPASS", xls_file(workbook_stream(record(0x002F, data().u16(0)), {{"Data", one_cell}})),
         "password-protected"},
        {"encrypted .xlsx", compound_file({{"EncryptionInfo", bytes(64, 1)}, {"EncryptedPackage", bytes(64, 2)}}),
         "password-protected"},
        {"unknown code page",
         compound_file({{"Book", workbook_stream(record(0x0042, data().u16(10006)), {{"Data", one_cell}}, 0x0500)}}),
         "code page 10006"},
        {"sheet offset outside the stream", xls_file(outside), "lies outside the workbook stream"},
        {"record past the end of the stream", xls_file(cut), "NUMBER (0x0203) at offset"},
        {"shared string past the table",
         xls_file(workbook_stream(record(0x00FC, data().u32(1).u32(1).str("only")),
                                  {{"Data", record(0x00FD, data().cell(0, 0).u32(5))}})),
         "sheet \"Data\", cell A1: refers to shared string 5, but the table holds 1"},
        {"column past the sheet", xls_file(workbook_stream({}, {{"Data", record(0x0203, data().cell(0, 300).f64(1))}})),
         "column 301"},
        {"no workbook stream", compound_file({{"WordDocument", bytes(600, 0)}}), "holds no readable workbook stream"},
        {"no BOF", xls_file(bytes(100, 0)), "does not begin with a BOF record"},
        {"not a compound file", not_ole, "not a readable compound file"},
        {"compound file cut short", bytes(big.begin(), big.begin() + big.size() / 2), "compound file"},
        {"sector chain that loops", looping, "compound file is damaged"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const auto book = open_bytes(c.file);
            // A fault in a sheet's records may show only once that sheet is activated. ADD_FAILURE
            // does not leave the test, so the remaining cases still run.
            for (std::size_t i = 0; i < book->worksheet_names().size(); ++i) book->activate(static_cast<int>(i));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // rfind with position 0 can match only at the start of the message.
            EXPECT_EQ(message.rfind("\"test.xls\"", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace tabrovia
