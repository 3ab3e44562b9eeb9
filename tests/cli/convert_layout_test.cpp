// tabrovia-convert and what a sheet's layout hides or joins: merged labels, hidden rows and
// sheets, a picture stored in a cell. Said in a notice when kept, changed when asked.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>

#include "funcs/sql_dump_file.h"
#include "run_convert.h"
#include "zip_fixture.h"

namespace tabrovia::test {
namespace {

// Builds small workbooks in a temporary directory, runs the converter on them as a process, and
// compares the exit status, the SQL script or sheet list on standard output, and the notices or
// errors on standard error. Two workbooks come from libxlsxwriter and one from hand-written sheet
// XML. Where a script is needed, "-o -" sends it to standard output, so script and messages can be
// checked apart. Each run gets the environment below, which fixes the locale of the messages
// compared.
const std::vector<std::pair<std::string, std::string>> c_locale = {{"LC_ALL", "C"}};

// "Sales": Region over Units; "North" merged over A2:A3, row 3 hidden, column C hidden (a
// note); then a hidden sheet "Old".
void write_sales(const std::string& path) {
    // libxlsxwriter counts rows and columns from 0, while the messages use sheet addresses: (2, 1)
    // here is cell B3.
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* s = workbook_add_worksheet(book, "Sales");
    worksheet_write_string(s, 0, 0, "Region", nullptr);
    worksheet_write_string(s, 0, 1, "Units", nullptr);
    worksheet_write_string(s, 0, 2, "Note", nullptr);
    // Only A2 receives the text. A3 has no value of its own, so its row reads '' unless the merged
    // area is filled.
    worksheet_merge_range(s, 1, 0, 2, 0, "North", nullptr);
    worksheet_write_number(s, 1, 1, 10, nullptr);
    worksheet_write_number(s, 2, 1, 20, nullptr);
    worksheet_write_string(s, 3, 0, "South", nullptr);
    worksheet_write_number(s, 3, 1, 30, nullptr);
    lxw_row_col_options hidden = {};
    hidden.hidden = 1;
    // Index 2 is sheet row 3, the lower half of the merged area. Hiding that row makes the two
    // options meet: --merged fill changes it, and --skip-hidden drops it whole.
    worksheet_set_row_opt(s, 2, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_set_column_opt(s, 2, 2, LXW_DEF_COL_WIDTH, nullptr, &hidden);
    worksheet_hide(workbook_add_worksheet(book, "Old"));
    // workbook_close writes the file and frees the book with its sheets, so neither pointer may be
    // used after it.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Gives one line per insert statement: the text between "values(" (7 characters) and the next "
// );". For example, "insert into `t` values('South','30','' );" becomes "'South','30',''". Both
// marks must follow every "insert into", and no value may contain " );". A script without inserts
// gives an empty string.
std::string rows_of(const std::string& script) {
    std::string rows;
    // The next search starts one character on, or it would find the same statement again.
    for (std::size_t at = script.find("insert into"); at != std::string::npos;
         at = script.find("insert into", at + 1))
        rows += script.substr(script.find("values(", at) + 7,
                              script.find(" );", at) - script.find("values(", at) - 7) + "\n";
    return rows;
}

TEST(ConvertLayout, MergedAndHiddenCellsAreToldWhenKeptAndChangedWhenAsked) {
    const temp_dir dir;
    const std::string book = dir.file("sales.xlsx");
    write_sales(book);
    const std::string merged_notice =
        "sheet \"Sales\": 1 merged area: only the top-left cell of each holds its value "
        "(--merged fill gives it to every cell)\n";
    const std::string hidden_notice =
        "sheet \"Sales\": 1 hidden row and 1 hidden column kept (--skip-hidden leaves them "
        "out)\n";
    // The third value of a full row is the hidden Note column, empty in the data rows. With
    // --skip-hidden that value goes, and so does the row holding 20, which leaves "fill" no
    // visible cell to change: the last two cases give equal rows and differ only in the merged
    // notice.
    const struct {
        std::vector<std::string> options;
        std::string rows;
        std::vector<std::string> notices;
    } cases[] = {
        {{}, "'North','10',''\n'','20',''\n'South','30',''\n", {merged_notice, hidden_notice}},
        {{"--merged", "fill"}, "'North','10',''\n'North','20',''\n'South','30',''\n",
         {hidden_notice}},
        {{"--merged", "keep", "--skip-hidden"}, "'North','10'\n'South','30'\n", {merged_notice}},
        {{"--merged", "fill", "--skip-hidden"}, "'North','10'\n'South','30'\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--names", "--table", "t", "-o", "-", book};
        args.insert(args.begin(), c.options.begin(), c.options.end());
        const process_result r = run_convert(args, c_locale);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(rows_of(r.out), c.rows) << r.out;
        for (const std::string& notice : c.notices)
            EXPECT_NE(r.err.find(notice), std::string::npos) << r.err;
        // Nothing told that the run changed: no merged areas once they are filled.
        const bool merged_told = std::any_of(c.notices.begin(), c.notices.end(), [](const std::string& n) {
            return n.find("merged area") != std::string::npos;
        });
        // Compares presence with expectation, so it fails both when a notice is missing and when
        // an unwanted one appears.
        EXPECT_EQ(r.err.find("merged area") != std::string::npos, merged_told) << r.err;
        // Nor hidden cells once they are left out, and no field for the hidden column.
        const bool skipped = std::find(c.options.begin(), c.options.end(), "--skip-hidden") !=
                             c.options.end();
        EXPECT_EQ(r.err.find("hidden") == std::string::npos, skipped) << r.err;
        // --names takes the field names from the header row, where "Note" becomes `note`.
        EXPECT_EQ(r.out.find("`note`") == std::string::npos, skipped) << r.out;
    }
    // Status 2 marks a usage error, as opposed to 1 for a run that failed on its data.
    const process_result wrong = run_convert({"--merged", "spread", book}, c_locale);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--merged takes fill or keep, not \"spread\""), std::string::npos);
}

// Left of the hidden column and right of it, and over the table's first column: a field
// number counts the shown columns, a message names the sheet's own cell.
TEST(ConvertLayout, HiddenColumnsLeftOutAreNoFieldsAndMessagesNameTheSheetCells) {
    const temp_dir dir;
    const std::string book = dir.file("stock.xlsx");
    {
        lxw_workbook* wb = workbook_new(book.c_str());
        lxw_worksheet* s = workbook_add_worksheet(wb, "Stock");
        const char* const header[] = {"Lookup", "Item", "Cost", "Qty"};
        for (lxw_col_t c = 0; c < 4; ++c) worksheet_write_string(s, 0, c, header[c], nullptr);
        worksheet_write_string(s, 1, 0, "x1", nullptr);
        worksheet_write_string(s, 1, 1, "bolt", nullptr);
        worksheet_write_number(s, 1, 2, 0.5, nullptr);
        worksheet_write_number(s, 1, 3, 7, nullptr);
        worksheet_write_string(s, 2, 0, "x2", nullptr);
        worksheet_write_string(s, 2, 1, "nut", nullptr);
        worksheet_write_number(s, 2, 2, 0.25, nullptr);
        // Text in a column otherwise numeric: it loads as VARCHAR, but stops the run once the
        // field is declared INT below.
        worksheet_write_string(s, 2, 3, "many", nullptr);
        // A row whose only value is hidden holds nothing the reader sees.
        worksheet_write_string(s, 3, 0, "x3", nullptr);
        worksheet_write_string(s, 3, 3, "", nullptr);
        lxw_row_col_options hidden = {};
        hidden.hidden = 1;
        // With A and C hidden, Item (B) is field 1 and Qty (D) is field 2.
        worksheet_set_column_opt(s, 0, 0, LXW_DEF_COL_WIDTH, nullptr, &hidden);
        worksheet_set_column_opt(s, 2, 2, LXW_DEF_COL_WIDTH, nullptr, &hidden);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const process_result shown =
        run_convert({"--skip-hidden", "--names", "--table", "t", "-o", "-", book}, c_locale);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("(   `item`  VARCHAR(255)  ,  `qty`  VARCHAR(255)  )"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(rows_of(shown.out), "'bolt','7'\n'nut','many'\n");

    // The second pass adds a range that itself starts on a hidden column, which must not shift the
    // field numbers.
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{}, std::vector<std::string>{"--range", "A1:D3"}}) {
        // Field 2 is the second shown column, D. Its 7 in D2 fits INT and "many" in D3 doesn't, so
        // the error must say D3, not B3 as counting shown columns would give.
        std::vector<std::string> args = {"--skip-hidden", "--names", "--field", "2:qty:INT",
                                         "--table", "t", "-o", "-", book};
        args.insert(args.begin(), more.begin(), more.end());
        const process_result refused = run_convert(args, c_locale);
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.err.find("sheet \"Stock\", cell D3"), std::string::npos) << refused.err;
    }
}

TEST(ConvertLayout, ListSheetsMarksHiddenSheetsAfterATab) {
    const temp_dir dir;
    const std::string book = dir.file("sales.xlsx");
    write_sales(book);
    const process_result r = run_convert({"--list-sheets", book}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    // Compares the whole output: the hidden row and column inside "Sales" earn that sheet no mark.
    EXPECT_EQ(r.out, "Sales\nOld\thidden\n");
}

// Excel 365 keeps a picture placed in a cell as #VALUE! with value metadata ("vm").
TEST(ConvertLayout, APictureInACellIsNamedAsSuchNotAsABareValueError) {
    const temp_dir dir;
    const std::string book = dir.file("pictures.xlsx");
    // The header is an inline string, held in the cell itself, so the sheet needs no shared string
    // table. A2 is an error cell (t="e") that differs from an ordinary #VALUE! by its vm
    // attribute.
    testing_support::write_zip(
        book, testing_support::one_sheet(
                  "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>photo</t></is></c></row>"
                  "<row r=\"2\"><c r=\"A2\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row>"));
    const std::string cell = "cell A2: holds a picture or a linked data type, stored as #VALUE!";
    // The refusal must be the same with --no-check: the cell still ends the run with status 1 and
    // is named in the same words.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--names", "-o", "-", book},
          std::vector<std::string>{"--names", "--no-check", "-o", "-", book}}) {
        const process_result r = run_convert(args, c_locale);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(cell), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tabrovia::test
