// tabrovia-convert taking the table from a range of a sheet, from several sheets in one run,
// and previewing it, through its process.

#include <gtest/gtest.h>

#include <optional>

#include "funcs/sql_dump_file.h"
#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

// Runs the converter as a process on workbooks that the tests write into a temporary directory,
// then checks its exit status, its output and whether a file was left behind. One fixture supplies
// a single report sheet, and a second builds on it with a workbook of several sheets. A third
// stands apart and loads into two scratch databases on a test server. Multi-sheet results are
// mostly judged against single-sheet runs of the same converter, so the two paths must agree.
// Status 2 stands for a usage error, 1 for a run refused because of its data or target, and 0 for
// success.
const std::string head(dump_file_head);
// Values in text fields are written in the forms of the environment's locale, so expected texts
// such as '2.5' hold only when the converter runs under C.
const std::vector<std::pair<std::string, std::string>> c_locale = {{"LC_ALL", "C"}};

// A report as people make them: a title, a note, the header on row 4 from column B, the data,
// a total under it.
const sheet_rows report = {
    {"Sales report"},
    {"figures in EUR"},
    {},
    {blank{}, "Region", "Units", "Price"},
    {blank{}, "North", 10.0, 2.5},
    {blank{}, "South", 20.0, 3.0},
    {blank{}, "East", 30.0, 4.0},
    {blank{}, "Total", 60.0},
};

// GoogleTest makes a new fixture object for each test, so each gets its own directory and
// workbook, and tests can reuse file names such as out.sql without seeing each other's files.
class ConvertSheets : public ::testing::Test {
protected:
    void SetUp() override {
        book = dir.file("report.xlsx");
        write_xlsx(book, {{"Report", report}});
    }

    // The script written to standard output for `args` and the workbook.
    std::string script(std::vector<std::string> args, const std::string& workbook) const {
        // "-o -" sends the script to standard output, where it can be compared whole. The caller's
        // options come first and the workbook last.
        args.insert(args.end(), {"-q", "-o", "-", workbook});
        const process_result r = run_convert(args, c_locale);
        // ASSERT_EQ cannot be used here, because it returns without a value and this method
        // returns a string. After a failure the output is still handed back, so the caller's
        // comparison fails as well.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    temp_dir dir;
    std::string book;
};

// One row's statement, to the exact blank. The values must arrive already quoted and separated by
// commas; the table name is fixed, so the run needs "--table t".
std::string insert(const std::string& values) { return "insert into `t` values(" + values + " );"; }

TEST_F(ConvertSheets, RangeFormsTakeTheirCellsCountedFromA1) {
    // The names come from the range's first row, put in lower case: "Region" gives `region`.
    // Without --detect-types each field is VARCHAR(255), which is why the numbers below are
    // quoted.
    const std::string region_table =
        " CREATE TABLE `t` (   `region`  VARCHAR(255)  ,  `units`  VARCHAR(255)  ,  `price`  "
        "VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;";
    // Rows 5 to 7 of the sheet. Row 4 is used up as the names, and the total in row 8 lies outside
    // B4:D7.
    const std::string three = insert("'North','10','2.5'") + insert("'South','20','3'") +
                              insert("'East','30','4'");
    struct range_case {
        std::string range;
        std::string expected;
    };
    // A range without an end row runs to row 8, and "B4" alone also runs to the last used column,
    // D. The total row has no price cell, so its third value is ''. In C5:C6 the 10 of row 5
    // becomes the name and the 20 of row 6 is the one row of data.
    const std::vector<range_case> cases = {
        {"B4:D7", region_table + three},
        {"b4:d7", region_table + three},
        // To the last used row: the total comes along.
        {"B4:D", region_table + three + insert("'Total','60',''")},
        {"B4", region_table + three + insert("'Total','60',''")},
        // Rows and columns past the used range add nothing.
        {"B4:D300", region_table + three + insert("'Total','60',''")},
        // The header 10 is a number: it names its field by its text.
        {"C5:C6",
         " CREATE TABLE `t` (   `10`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;" +
             insert("'20'")},
    };
    // The whole script is compared, not searched for parts, so an extra row or a changed blank
    // fails the case.
    for (const range_case& c : cases)
        EXPECT_EQ(script({"--names", "--table", "t", "--range", c.range}, book), head + c.expected)
            << c.range;
}

TEST_F(ConvertSheets, RangeBeginningBeforeTheUsedRangeKeepsItsFirstRowAndColumn) {
    const std::string path = dir.file("inset.xlsx");
    // The used cells are C3:D4. Cutting the range down to them would give two fields named a and b
    // instead of the four expected below.
    write_xlsx(path,
               {{"Data", {{}, {}, {blank{}, blank{}, "a", "b"}, {blank{}, blank{}, 1.0, 2.0}}}});
    // A1:D4: the names come from row 1 (empty), not from the first used row; column A and B
    // are fields of their own.
    const process_result r =
        run_convert({"--names", "--range", "A1:D4", "--show-fields", path}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    // An empty name becomes "column", and repeats get a number to stay distinct: A to D give
    // column, column_1, column_2 and column_3.
    EXPECT_EQ(r.out,
              "column\tVARCHAR\t255\ncolumn_1\tVARCHAR\t255\ncolumn_2\tVARCHAR\t255\n"
              "column_3\tVARCHAR\t255\n");
}

// A table without data would be one made-up field and no row: refused before anything is
// written, whether the sheet is empty or the range misses its cells.
TEST_F(ConvertSheets, ATableWithoutDataIsRefusedBeforeAnythingIsWritten) {
    const std::string empty = dir.file("empty.xlsx");
    write_xlsx(empty, {{"Empty", {}}});
    // Each case brings its own workbook as the last argument. H20:K30 lies wholly past D8, the
    // last used cell of the report, while the second sheet has no cells at all.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--names", "--range", "H20:K30", book},
         "the range H20:K30 holds no used cell of sheet \"Report\": nothing written\n"},
        {{empty}, ": sheet \"Empty\" has no data: nothing written\n"},
    };
    const std::string out = dir.file("out.sql");
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--table", "t", "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const process_result r = run_convert(args, c_locale);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Opening the output before looking at the data would leave an empty out.sql here, even
        // though the run reports the error.
        EXPECT_FALSE(file_exists(out));
    }
}

TEST_F(ConvertSheets, UsageErrorsAreRefusedBeforeTheWorkbookIsRead) {
    // The refused forms sit at the edges of the notation: rows count from 1, so B0 fails; XFD is
    // the last column of an xlsx sheet, so XFE is one too far; a trailing blank is not trimmed. A
    // range counts as reversed if either its columns (E4:B10) or its rows (B10:E4) run backwards,
    // also when the end row is left out (E4:B).
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--range", ""}, "the range is empty"},
        {{"--range", "B4:"}, "\"B4:\" is not a cell range such as B4:E104, B4:E or B4"},
        {{"--range", "4B"}, "is not a cell range"},
        {{"--range", "B4:E4:F5"}, "is not a cell range"},
        {{"--range", "B0"}, "is not a cell range"},
        {{"--range", "XFE1"}, "is not a cell range"},
        {{"--range", "B4 "}, "is not a cell range"},
        {{"--range", "E4:B10"}, "\"E4:B10\" is reversed"},
        {{"--range", "B10:E4"}, "is reversed"},
        {{"--range", "E4:B"}, "is reversed"},
        {{"--all-sheets", "--table", "t"}, "--table names one table"},
        {{"--sheet", "a", "--sheet", "b", "--field", "1:x:INT"}, "--field edits the fields of one"},
        {{"--all-sheets", "--sheet", "a"}, "either --all-sheets or --sheet"},
        {{"--preview=0"}, "--preview takes a number from 1"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = args;
        // A workbook that does not exist: the error must come before it is opened.
        all.insert(all.end(), {"-o", dir.file("out.sql"), dir.file("missing.xlsx")});
        const process_result r = run_convert(all);
        // Status 2 tells a usage error from a missing workbook.
        EXPECT_EQ(r.status, 2) << message << ": " << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // The first line break must be the one that begins the hint, so the message itself takes a
        // single line.
        EXPECT_EQ(r.err.find('\n'), r.err.find("\nTry 'tabrovia-convert --help'.")) << r.err;
        EXPECT_FALSE(file_exists(dir.file("out.sql")));
    }
}

TEST_F(ConvertSheets, PreviewMarksTheValuesTheCheckRefusesUnlessTold) {
    // --preview may go without its number. Here the workbook follows it directly and must be read
    // as the workbook, not as a row count.
    const std::vector<std::string> args = {"--names", "--range", "B4:D6", "--field",
                                           "3:price:INT", "--preview", book};
    process_result r = run_convert(args, c_locale);
    // A preview succeeds even when it shows values that the run itself would refuse; the mark
    // carries that news, not the exit status.
    ASSERT_EQ(r.status, 0) << r.err;
    // 2.5 would be stored rounded in an INT; 3 fits.
    EXPECT_NE(r.out.find("5   | 'North'      | '10'         | !2.5\n"
                         "6   | 'South'      | '20'         | 3\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("\n! marks a value that the run would refuse\n")) << r.out;
    std::vector<std::string> unchecked = args;
    // Put at the front, so that --preview still stands directly before the workbook.
    unchecked.insert(unchecked.begin(), "--no-check");
    r = run_convert(unchecked, c_locale);
    // Without the check, both the marks and the closing line that explains them must be gone.
    EXPECT_EQ(r.out.find('!'), std::string::npos) << r.out;
}

TEST_F(ConvertSheets, PreviewMarksTheErrorValuesTheRunStopsAt) {
    const std::string errors = TABROVIA_CORPUS_DIR "/ErrorTypes.xlsx";
    // The corpus is not written by the test, so its absence skips the test rather than failing it.
    if (!file_exists(errors)) GTEST_SKIP() << "the corpus is not at " << errors;
    const process_result r = run_convert({"--names", "--range", "A1:B2", "--preview", "1", errors}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("!(error value)"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n! marks a value that the run would refuse\n")) << r.out;
}

class ConvertSeveralSheets : public ConvertSheets {
protected:
    void SetUp() override {
        // An overriding SetUp replaces the inherited one, so without this call the report workbook
        // would not be written.
        ConvertSheets::SetUp();
        months = dir.file("months.xlsx");
        // Each sheet has a purpose: Jan mixes 10 and 12.5 in one column, Empty has no cells, "Feb
        // 2026" needs its blank turned into an underscore, and "Names only" has data just when its
        // one row is not taken as names.
        write_xlsx(months, {{"Jan", {{"day", "amount"}, {1.0, 10.0}, {2.0, 12.5}}},
                            {"Empty", {}},
                            {"Feb 2026", {{"day", "amount"}, {1.0, 7.0}}},
                            {"Names only", {{"day", "amount"}}}});
    }
    // The statements of one sheet's table as a run of its own writes them, without the head.
    std::string one_sheet(const std::string& sheet, const std::string& table) const {
        // A combined script has the head once, at its start, so it is cut from each single script
        // before they are joined. Output shorter than the head makes substr throw, which fails the
        // test.
        return script({"--names", "--detect-types", "--sheet", sheet, "--table", table}, months)
            .substr(head.size());
    }
    std::string months;
};

TEST_F(ConvertSeveralSheets, EverySheetWithDataBecomesItsTableInOneScript) {
    // Tables follow the order of the sheets, under names made from the sheet titles: "Feb 2026"
    // gives feb_2026.
    const std::string expected = head + one_sheet("Jan", "jan") + one_sheet("Feb 2026", "feb_2026");
    const std::string out = dir.file("all.sql");
    // The second choice mixes titles and positions. "3" is Feb 2026 because the empty second sheet
    // is counted too; numbering just the sheets with data would make it "Names only".
    for (const std::vector<std::string>& choice :
         {std::vector<std::string>{"--all-sheets"},
          {"--sheet", "Jan", "--sheet", "3", "--sheet", "Empty"}}) {
        std::vector<std::string> args = {"--names", "--detect-types", "-o", out, months};
        args.insert(args.begin(), choice.begin(), choice.end());
        const process_result r = run_convert(args, c_locale);
        ASSERT_EQ(r.status, 0) << r.err;
        // Both choices write to the same path, so the second run has to replace the first one's
        // script, not add to it.
        EXPECT_EQ(read_file(out), expected);
        EXPECT_NE(r.err.find("sheet \"Empty\" holds no data: no table is made of it"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("2 rows of table `jan` into"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("1 row of table `feb_2026` into"), std::string::npos) << r.err;
    }
    // With --names a sheet of names alone has no data either.
    const process_result r = run_convert({"--all-sheets", "--names", "-o", out, months}, c_locale);
    EXPECT_NE(r.err.find("sheet \"Names only\" holds no data"), std::string::npos) << r.err;
}

TEST_F(ConvertSeveralSheets, ARangeAppliesToEachSheet) {
    // B1 is open to the right and downwards, so it drops column A and leaves one field per sheet.
    // --names is not given, so the first row is data: "Names only" is listed here, and the fields
    // have no names of their own.
    const process_result r = run_convert(
        {"--all-sheets", "--range", "B1", "--show-fields", months}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "table `jan` of sheet \"Jan\":\ncolumn\tVARCHAR\t255\n\n"
              "table `feb_2026` of sheet \"Feb 2026\":\ncolumn\tVARCHAR\t255\n\n"
              "table `names_only` of sheet \"Names only\":\ncolumn\tVARCHAR\t255\n");
}

// Sheets named for their years make tables with --table-prefix.
TEST_F(ConvertSeveralSheets, ATablePrefixNamesSheetsWithoutLetters) {
    const std::string path = dir.file("years.xlsx");
    // A table name needs a letter and these titles have none; the prefix "t_" supplies it, so 2011
    // gives t_2011.
    write_xlsx(path, {{"2011", {{1.0}}}, {"2012", {{2.0}}}});
    const process_result r =
        run_convert({"--all-sheets", "--table-prefix", "t_", "--show-fields", path}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("table `t_2011` of sheet \"2011\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("table `t_2012` of sheet \"2012\""), std::string::npos) << r.out;
}

TEST_F(ConvertSeveralSheets, NamesThatCollideOrAreNoTableNameAreRefusedBeforeAnyByte) {
    const std::string path = dir.file("clash.xlsx");
    const std::string out = dir.file("out.sql");
    // "Q1 Sales" and "q1_sales" become the same name once case and blanks are evened out, and a
    // third sheet between them shows that more than neighbours are compared. In the second case a
    // usable first sheet must not lead to a partial script.
    const struct {
        std::vector<named_sheet> sheets;
        std::string message;
    } cases[] = {
        {{{"Q1 Sales", {{1.0}}}, {"Other", {{2.0}}}, {"q1_sales", {{3.0}}}},
         "sheets \"Q1 Sales\" and \"q1_sales\" both give the table name `q1_sales`"},
        {{{"Good", {{1.0}}}, {"2024", {{2.0}}}},
         "sheet \"2024\" gives no table name (a table name needs a letter; \"2024\" has none); "
         "give --table-prefix"},
    };
    for (const auto& c : cases) {
        write_xlsx(path, c.sheets);
        const process_result r = run_convert({"--all-sheets", "-o", out, path}, c_locale);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(out));
    }
}

// The values of every sheet are held before the script is made: a text too long for the
// last sheet's field leaves no file, not the first sheets' tables.
TEST_F(ConvertSheets, AProblemOnALaterSheetLeavesNoScript) {
    const std::string path = dir.file("months.xlsx");
    const std::string out = dir.file("out.sql");
    // 300 characters do not fit the default VARCHAR(255). --detect-types has to stay off, since it
    // would propose TEXT for such a column and the run would succeed. Row 1 holds the name, so the
    // cell reported is A2.
    write_xlsx(path, {{"Jan", {{"Note"}, {"short"}}}, {"Feb", {{"Note"}, {std::string(300, 'x')}}}});
    const process_result r = run_convert({"--names", "--all-sheets", "-o", out, path}, c_locale);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("sheet \"Feb\", cell A2: 300 characters"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(out));
}

TEST_F(ConvertSheets, PreviewPrintsFieldsAndRowsAndWritesNothing) {
    const std::string out = dir.file("out.sql");
    // The open range holds four rows of data, of which the preview shows two. -o is given on
    // purpose, to show that a preview leaves the output file alone.
    const process_result r = run_convert({"--names", "--detect-types", "--range", "B4:D",
                                          "--prefix", "p_", "--preview", "2", "-o", out, book},
                                         c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    // The first column holds row numbers of the sheet, so data under a header in row 4 starts at
    // 5. Values appear as the script would hold them: text quoted, numbers of typed fields bare.
    EXPECT_EQ(r.out,
              "row | p_region     | p_units | p_price\n"
              "    | VARCHAR(255) | INT(11) | DOUBLE\n"
              "----+--------------+---------+--------\n"
              "5   | 'North'      | 10      | 2.5\n"
              "6   | 'South'      | 20      | 3\n");
    EXPECT_FALSE(file_exists(out));
}

TEST_F(ConvertSheets, PreviewFitsTheTerminalAndEscapesControls) {
    const std::string path = dir.file("wide.xlsx");
    write_xlsx(path, {{"Data",
                       {{"name", "note"},
                        {"a very long text that cannot fit the terminal", "bell\x07"}}}});
    // The last argument, 40, is the terminal width that the loop below measures against.
    const process_result r = run_convert_on_terminal({"--names", "--preview", path}, "\n(", "",
                                                     [] {}, 40);
    ASSERT_EQ(r.status, 0) << r.out;
    // No line is wider than the terminal; the long text is cut, the bell shown escaped.
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = r.out.substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();  // the terminal's own line end
        std::size_t characters = 0;
        // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
        // passed over. The "…" takes three bytes but counts once; counting bytes would make a full
        // line of 40 look like 42.
        for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(characters, 40u) << line;
    }
    EXPECT_NE(r.out.find("'a very long"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("…"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bell\\x07"), std::string::npos) << r.out;
}

class ConvertSheetsToServer : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        // A skip in the base SetUp returns from that method alone. Without this check the lines
        // below would go on to use a server that is not there.
        if (IsSkipped()) return;
        // Two databases, so that the run over all sheets and the single runs can make tables of
        // the same names and be compared. They are optional because they can be made only once the
        // base SetUp has the server ready.
        several.emplace(server());
        single.emplace(server());
        months = dir.file("months.xlsx");
        // The second row of Jan stops before its note, and the note of Feb 2026 holds a quote, so
        // the comparison also covers a missing cell and a value that needs escaping.
        write_xlsx(months, {{"Jan", {{"day", "amount", "note"}, {1.0, 10.0, "a"}, {2.0, 12.5}}},
                            {"Empty", {}},
                            {"Feb 2026", {{"day", "amount", "note"}, {1.0, 7.0, "O'Brien"}}}});
    }

    process_result convert(const scratch_database& db, std::vector<std::string> more) const {
        std::vector<std::string> args = {"--host",     server().host,
                                         "--port",     std::to_string(server().port),
                                         "--user",     server().user,
                                         "--database", db.name(),
                                         "--names",    "--detect-types",
                                         months};
        args.insert(args.end(), more.begin(), more.end());
        // The password goes through the environment, not the argument list.
        return run_convert(args, {{"TABROVIA_PASSWORD", server().password}, {"LC_ALL", "C"}});
    }

    // A table's definition without its name, and its rows.
    static std::vector<std::vector<std::string>> table_of(const scratch_database& db,
                                                          const std::string& table) {
        // Columns come first, in table order, then the data rows are added to the same list, so
        // one comparison covers types, nullability and values.
        std::vector<std::vector<std::string>> rows =
            db.query("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE FROM "
                     "information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + db.name() +
                     "' AND TABLE_NAME = '" + table + "' ORDER BY ORDINAL_POSITION");
        for (auto& row : db.query("SELECT * FROM `" + table + "`")) rows.push_back(row);
        return rows;
    }

    temp_dir dir;
    std::string months;
    std::optional<scratch_database> several, single;
};

TEST_F(ConvertSheetsToServer, EachSheetsTableEqualsTheOneOfARunOfItsOwn) {
    const process_result r = convert(*several, {"--all-sheets"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("sheet \"Empty\" holds no data"), std::string::npos) << r.err;
    ASSERT_EQ(convert(*single, {"--sheet", "Jan", "--table", "jan"}).status, 0);
    ASSERT_EQ(convert(*single, {"--sheet", "Feb 2026", "--table", "feb_2026"}).status, 0);
    // Equal lists of tables also show that the sheet "Empty" made none, since the single runs
    // never touch it.
    EXPECT_EQ(several->query("SHOW TABLES"), single->query("SHOW TABLES"));
    for (const std::string table : {"jan", "feb_2026"}) {
        EXPECT_EQ(table_of(*several, table), table_of(*single, table)) << table;
        // Two empty results would compare equal, so this makes sure there was something to
        // compare.
        EXPECT_FALSE(table_of(*several, table).empty()) << table;
    }
}

TEST_F(ConvertSheetsToServer, AnExistingTableIsRefusedBeforeAnyTableIsMade) {
    // The clash is with the second table to be made. Checking each table just before making it
    // would already have left jan behind.
    several->execute("CREATE TABLE `feb_2026` (x INT)");
    const process_result r = convert(*several, {"--all-sheets"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The table \"feb_2026\" is already exists"), std::string::npos) << r.err;
    // jan is missing from the list, so the refusal came before the first table was made.
    EXPECT_EQ(several->query("SHOW TABLES"), (std::vector<std::vector<std::string>>{{"feb_2026"}}));
    // Replaced as asked, each of them.
    ASSERT_EQ(convert(*several, {"--all-sheets", "--if-exists", "replace"}).status, 0);
    // The table made by hand had no rows; the single row counted now is the one from the sheet Feb
    // 2026.
    EXPECT_EQ(several->query("SELECT COUNT(*) FROM `feb_2026`"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

}  // namespace
}  // namespace tabrovia::test
