/*
 * Checks which MySQL type and length are proposed for a column from the values in it. The first
 * test builds cells in memory, adds them to a column_census and lets it rewrite a field row. The
 * fixture's tests go the whole way instead: they write a workbook, list its sheets, load the field
 * rows and have propose_types read the data. Both ways end in field_row values whose type and
 * length are compared with the expected ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engines/date_serial.h"
#include "funcs/myfuns.h"
#include "funcs/plain_window_values.h"
#include "funcs/type_proposal.h"

namespace tabrovia {
namespace {

namespace fs = std::filesystem;

cell_value number(double n) { return cell_value::make_number(cell_kind::number, n); }
// Keeps the integer beside its double, which is exact only up to 2^53. 9223372036854775807 rounds
// to 2^63 as a double and would be taken for a BIGINT UNSIGNED without `whole`.
cell_value whole(std::int64_t n) {
    cell_value v = number(static_cast<double>(n));
    v.whole = n;
    return v;
}
// Holds a number past 64 bits as its digits. Both 18446744073709551615 and 18446744073709551616
// become 2^64 as doubles, so the digits alone tell a BIGINT UNSIGNED from a DECIMAL(20,0).
cell_value literal(std::string_view digits) {
    cell_value v = number(std::stod(std::string(digits)));
    v.digits = digits;
    return v;
}
// Has the same kind as a date, so `elapsed` is what separates 1.5 days shown as 36 hours from a
// point in time.
cell_value duration(double days) {
    cell_value v = cell_value::make_number(cell_kind::date, days);
    v.elapsed = true;  // shown as [h]:mm:ss
    return v;
}
// An amount counts as fractional even when it is whole: 12 and 3 as currency give DOUBLE, where
// plain numbers would give INT.
cell_value currency(double n) { return cell_value::make_number(cell_kind::currency, n); }
cell_value boolean(bool b) { return cell_value::make_number(cell_kind::boolean, b ? 1 : 0); }
// The serial and `dates` must name the same system, because a serial has no meaning without it:
// day 0 is 1899-12-30 in one and 1904-01-01 in the other.
cell_value date(const civil_time& t, date_system system = date_system::d1900) {
    cell_value v = cell_value::make_number(cell_kind::date, serial_from_civil(t, system));
    v.dates = system;
    return v;
}
cell_value error() {
    cell_value v;
    v.kind = cell_kind::error;
    return v;
}

// One column of cells with the type and length expected for it; `what` is printed when the case
// fails.
struct proposal_case {
    const char* what;
    std::vector<cell_value> cells;
    const char* type;
    const char* length;
};

TEST(TypeProposal, TheNarrowestTypeThatTakesEveryValue) {
    // Texts right at and just past the limits. VARCHAR(255) counts characters, so 255 umlauts
    // still fit with their 510 bytes, while TEXT is limited by bytes, 65,535 of them.
    const std::string chars_255(255, 'x'), chars_256(256, 'x');
    std::string umlauts_255;  // 255 characters in 510 bytes
    for (int i = 0; i < 255; ++i) umlauts_255 += "\xC3\xA4";
    const std::string bytes_65535(65535, 'y'), bytes_65536(65536, 'y');
    // A DECIMAL holds at most 65 digits. One more sends a literal to VARCHAR, which keeps its
    // digits, whereas the plain number 1e65 goes to DOUBLE.
    const std::string nines_66(66, '9');
    // An empty cell has no say in the type: booleans with a gap between them stay TINYINT, and a
    // column of nothing else falls back to VARCHAR(255).
    const cell_value empty;
    // Values widen the type together. 2^63 alone fits BIGINT UNSIGNED, but with -1 beside it no
    // integer type takes both, so its 19 digits give DECIMAL(19,0). Kinds that share no type, such
    // as a number and a boolean, end as VARCHAR(255), or as a longer text type when a value's text
    // needs it.
    const proposal_case cases[] = {
        {"no value", {empty, empty}, "VARCHAR", "255"},
        {"only errors", {error()}, "VARCHAR", "255"},
        {"booleans", {boolean(true), empty, boolean(false)}, "TINYINT", "4"},
        {"whole numbers of an INT", {number(-2147483648.0), number(2147483647.0), number(0)},
         "INT", "11"},
        {"one beyond an INT", {number(1), number(2147483648.0)}, "BIGINT", "20"},
        {"one below an INT", {number(-2147483649.0)}, "BIGINT", "20"},
        {"the largest below 2^63", {number(9223372036854774784.0)}, "BIGINT", "20"},
        {"-2^63", {number(-9223372036854775808.0)}, "BIGINT", "20"},
        {"literals past 2^53", {whole(9223372036854775807), whole(123456789012345678)}, "BIGINT", "20"},
        {"2^63", {number(9223372036854775808.0)}, "BIGINT UNSIGNED", ""},
        {"2^63 and a negative", {number(9223372036854775808.0), number(-1)}, "DECIMAL", "19,0"},
        {"past 2^64", {number(1e20)}, "DECIMAL", "21,0"},
        {"past a DECIMAL", {number(1e65)}, "DOUBLE", ""},
        // Literals past 64 bits by their digits, not by their doubles (2^64 for the first).
        {"the largest UNSIGNED", {literal("18446744073709551615"), number(1)}, "BIGINT UNSIGNED", ""},
        {"past UNSIGNED", {literal("18446744073709551616")}, "DECIMAL", "20,0"},
        {"literals past 2^64", {literal("99999999999999999999"), literal("-12345678901234567890123")},
         "DECIMAL", "23,0"},
        {"a literal past a DECIMAL", {literal(nines_66)}, "VARCHAR", "255"},
        {"a literal and a fraction", {literal("99999999999999999999"), number(0.5)}, "VARCHAR", "255"},
        {"a fraction", {number(1), number(2.5)}, "DOUBLE", ""},
        {"whole amounts", {currency(12), currency(3)}, "DOUBLE", ""},
        {"numbers and amounts", {number(1), currency(2.25)}, "DOUBLE", ""},
        {"dates at midnight", {date({2026, 1, 2, 0, 0, 0}), date({1899, 12, 30, 0, 0, 0})},
         "DATE", ""},
        {"times on day 0", {date({1899, 12, 30, 9, 5, 0}), date({1899, 12, 30, 0, 0, 1})},
         "TIME", ""},
        {"times on day 0 of 1904",
         {date({1904, 1, 1, 23, 59, 59}, date_system::d1904)}, "TIME", ""},
        {"a date and a time", {date({2026, 1, 2, 0, 0, 0}), date({1899, 12, 30, 9, 5, 0})},
         "DATETIME", ""},
        {"a time of day on a date", {date({2026, 1, 2, 12, 0, 0})}, "DATETIME", ""},
        // Past a day, and past a TIME's 838 hours, which the check then refuses.
        {"durations", {duration(1.5), duration(40)}, "TIME", ""},
        {"a duration and a date", {duration(1.5), date({2026, 1, 2, 12, 0, 0})}, "DATETIME", ""},
        {"a date beyond 9999", {cell_value::make_number(cell_kind::date, 1e10)}, "VARCHAR",
         "255"},
        {"numbers and a boolean", {number(1), boolean(true)}, "VARCHAR", "255"},
        {"numbers and a date", {number(1), date({2026, 1, 2, 0, 0, 0})}, "VARCHAR", "255"},
        {"a number and a text", {number(1), cell_value::make_text("1")}, "VARCHAR", "255"},
        {"255 characters", {cell_value::make_text(chars_255)}, "VARCHAR", "255"},
        {"255 two-byte characters", {cell_value::make_text(umlauts_255)}, "VARCHAR", "255"},
        {"256 characters", {number(1), cell_value::make_text(chars_256)}, "TEXT", ""},
        {"65,535 bytes", {cell_value::make_text(bytes_65535)}, "TEXT", ""},
        {"65,536 bytes", {cell_value::make_text(bytes_65536)}, "MEDIUMTEXT", ""},
        {"a long amount among texts",
         {cell_value::make_text("x"), currency(1e300)}, "TEXT", ""},
    };
    for (const proposal_case& c : cases) {
        // A census gathers over all the cells added to it, so each case needs its own.
        column_census census;
        for (const cell_value& v : c.cells) census.add(v);
        // Filled with values no case expects, so a type or length that propose leaves alone fails
        // the test. Types without a length must have it emptied.
        field_row row{"kept", "old", "old"};
        census.propose(row);
        EXPECT_EQ(row.name, "kept") << c.what;
        EXPECT_EQ(row.type, c.type) << c.what;
        EXPECT_EQ(row.length, c.length) << c.what;
    }
}

// Workbooks of one worksheet, written with libxlsxwriter, and their fields proposed through
// the window values as the wizard and the converter do.
class ProposedFields : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    // The workbook "book.xlsx" with one sheet "Data" that `fill` writes.
    std::string write_sheet(const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill) {
        // The name is fixed, so a second call within one test would overwrite the first workbook.
        const std::string path = (dir_ / "book.xlsx").string();
        lxw_workbook* book = workbook_new(path.c_str());
        fill(book, workbook_add_worksheet(book, "Data"));
        // workbook_close writes the file and frees the book, so the path can be read only after
        // it. A failure is recorded with EXPECT because ASSERT can't be used in a function that
        // returns a value.
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    }

    // The field rows of the sheet of `path`, named, then proposed from the data.
    FieldGrid proposed(const std::string& path, bool row_names) {
        // The order matters: loadsheets fills the sheet list, load_grid makes the named rows from
        // it, and propose_types rewrites their types. Both later calls get the same row_names, or
        // the names row would be counted as data in one of them.
        sheet_list sheets;
        funs_.loadsheets(path, sheets);
        FieldGrid grid;
        EXPECT_TRUE(funs_.load_grid(grid, path, row_names, sheets));
        EXPECT_TRUE(funs_.propose_types(grid, path, row_names, sheets));
        return grid;
    }

    // A folder of this process and test alone: ctest runs the tests of this fixture side by
    // side, and each removes its folder when it ends.
    const fs::path dir_ = fs::temp_directory_path() /
                          ("tabrovia_type_proposal_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Must stay declared before funs_, which is built from it: members are constructed in the
    // order of their declaration.
    plain_window_values window_;
    myfuns funs_{window_};
};

// The names row is no data, every field row is rewritten, names untouched.
TEST_F(ProposedFields, EveryFieldOfTheSheet) {
    const std::string path = write_sheet([](lxw_workbook* book, lxw_worksheet* ws) {
        lxw_format* day = workbook_add_format(book);
        // A worksheet stores a date as a plain number, and only this format makes the reader see a
        // date. Without it "when" would be proposed as INT.
        format_set_num_format(day, "yyyy-mm-dd");
        worksheet_write_string(ws, 0, 0, "id", nullptr);
        worksheet_write_string(ws, 0, 1, "when", nullptr);
        worksheet_write_string(ws, 0, 2, "flag", nullptr);
        // Starts at 1 because row 0 holds the names. The ids reach 300,000, within an INT, the
        // whole serials are dates at midnight, and the flag is set in every seventh row with the
        // others left empty.
        for (lxw_row_t r = 1; r <= 300; ++r) {
            worksheet_write_number(ws, r, 0, r * 1000, nullptr);
            worksheet_write_number(ws, r, 1, 46000 + r, day);
            if (r % 7 == 0) worksheet_write_boolean(ws, r, 2, 1, nullptr);
        }
    });
    FieldGrid grid = proposed(path, true);
    const std::vector<field_row> expected = {
        {"id", "INT", "11"}, {"when", "DATE", ""}, {"flag", "TINYINT", "4"}};
    // Stops the test on a wrong count, since the loop below indexes the grid by the expected rows.
    ASSERT_EQ(grid.rows.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(grid.rows[k].name, expected[k].name);
        EXPECT_EQ(grid.rows[k].type, expected[k].type) << k;
        EXPECT_EQ(grid.rows[k].length, expected[k].length) << k;
    }

    // Without the names row, the names are texts among the values.
    EXPECT_EQ(proposed(path, false).rows[0].type, "VARCHAR");

    // A workbook that can't be opened is told, and the rows stay.
    sheet_list sheets{{"Data"}, 0};
    EXPECT_FALSE(funs_.propose_types(grid, (dir_ / "missing.xlsx").string(), true, sheets));
    // window_ serves the whole test, so the count also covers the earlier calls, not just the
    // failed one.
    EXPECT_EQ(window_.notices.size(), 2u);
    // INT comes from the first proposal. The run without a names row worked on a grid of its own,
    // so this shows that the failed call changed nothing.
    EXPECT_EQ(grid.rows[0].type, "INT");
}

// 70 columns of VARCHAR(255) would make a row longer than a table may have: the last six
// turn TEXT, and the table loads.
TEST_F(ProposedFields, TextsBeyondARowsSizeTurnText) {
    const std::string path = write_sheet([](lxw_workbook*, lxw_worksheet* ws) {
        for (lxw_col_t c = 0; c < 70; ++c) {
            // A text above a number makes each column VARCHAR(255). The sheet is read without a
            // names row, otherwise "x" would be a name and the columns would be INT.
            worksheet_write_string(ws, 0, c, "x", nullptr);
            worksheet_write_number(ws, 1, c, 1, nullptr);
        }
    });
    const FieldGrid grid = proposed(path, false);
    ASSERT_EQ(grid.rows.size(), 70u);
    // In utf8mb4 a VARCHAR(255) counts 255 * 4 bytes and 2 for its length, 1,022 in all. 64 of
    // them take 65,408 of the 65,535 bytes a row may have, and a 65th would bring it to 66,430. A
    // TEXT counts only a few bytes, so the last six fit in what is left.
    for (std::size_t k = 0; k < 70; ++k)
        EXPECT_EQ(grid.rows[k].type, k < 64 ? "VARCHAR" : "TEXT") << k;
}

}  // namespace
}  // namespace tabrovia
