// The value check of tabrovia-convert: one workbook per kind of problem, each refused with its
// place, its field and its remedy on standard error before any file is made; --no-check and
// --error-cells; a clean workbook sees nothing of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_convert.h"
#include "test_workbooks.h"
#include "zip_fixture.h"

namespace tabrovia::test {
namespace {

// Expected messages are compared as literal text, so the child process runs under a fixed locale
// and not under that of the machine.
const std::vector<std::pair<std::string, std::string>> c_locale = {{"LC_ALL", "C"}};
const std::string error_book = TABROVIA_FIXTURES_DIR "/error_in_c7.xlsx";

// GoogleTest builds a new fixture object for each test, so tests share no directory and no output
// file. Runs within one test do share them.
class ConvertCheck : public ::testing::Test {
protected:
    temp_dir dir;
    // Initialised from dir, so it must stay declared after it: members are built in the order of
    // their declaration.
    const std::string out = dir.file("out.SQL");

    // Writes the rows as sheet "Data" of book.xlsx, replacing the book of an earlier call, and
    // puts the output and the workbook after the caller's options. It does not remove the script
    // of an earlier run, so a test that expects no file must not have had a successful run before,
    // or must delete its result.
    process_result convert(const sheet_rows& rows, std::vector<std::string> args) {
        const std::string book = dir.file("book.xlsx");
        write_xlsx(book, {{"Data", rows}});
        args.insert(args.end(), {"-o", out, book});
        return run_convert(args, c_locale);
    }
};

// Runs a table of workbooks, each built to have exactly one problem, and looks for the message as
// a part of standard error, so the temporary path before it need not be spelled out.
TEST_F(ConvertCheck, EachKindOfProblemIsRefusedBeforeTheFileIsMade) {
    // Seventy fields of VARCHAR(255) are too wide together though each is allowed alone: at 4
    // bytes a character and 2 for the length, 70 x 1022 is 71,540, and 9 bytes of NULL bits for 70
    // fields make the 71,549 expected below.
    std::vector<cell> wide_row(70, std::string("x"));
    // The values sit just past what their field takes. DECIMAL without a length is DECIMAL(10,0),
    // so 1234.56 becomes 1235; DECIMAL(6,2) ends at 9999.99, so 99999.99 has one digit too many;
    // 12.5 rounds to 13. Day -1 is 1899-12-29, long before a TIMESTAMP begins. From "unknown type"
    // on, apart from the row width, the fault lies in the definition and the message names no
    // cell.
    const struct {
        const char* kind;
        sheet_rows rows;
        std::vector<std::string> args;
        std::string line;  // after the workbook's name
    } cases[] = {
        {"text too long", {{std::string("notes")}, {std::string(300, 'a')}}, {"--names"},
         ", sheet \"Data\", cell A2: 300 characters do not fit field 'notes' VARCHAR(255): make "
         "the field longer, or TEXT (--detect-types does)"},
        {"decimal rounded", {{std::string("salary")}, {1234.56}},
         {"--names", "--field", "1:salary:DECIMAL"},
         ", sheet \"Data\", cell A2: 1234.56 would be stored as 1235 in field 'salary' "
         "DECIMAL(10,0): give the field the decimals"},
        {"decimal digits", {{99999.99}}, {"--field", "1:salary:DECIMAL:6,2"},
         ", sheet \"Data\", cell A1: 99999.99 does not fit field 'salary' DECIMAL(6,2), which "
         "holds 4 digits before the point"},
        {"fraction in an integer", {{12.5}}, {"--field", "1:score:INT"},
         ", sheet \"Data\", cell A1: 12.5 would be stored as 13 in field 'score' INT(11)"},
        {"integer range", {{1e20}}, {"--field", "1:score:INT"},
         ", sheet \"Data\", cell A1: 100000000000000000000 is outside the range of field "
         "'score' INT(11) (-2147483648 to 2147483647)"},
        {"not a number", {{std::string("12 apples")}}, {"--field", "1:n:BIGINT"},
         ", sheet \"Data\", cell A1: \"12 apples\" is not a number, which field 'n' BIGINT "
         "takes"},
        {"not a date", {{std::string("31/12/2023")}}, {"--field", "1:a:DATE"},
         ", sheet \"Data\", cell A1: \"31/12/2023\" is not a value field 'a' DATE reads "
         "(YYYY-MM-DD)"},
        {"date range", {{formatted{-1, "yyyy-mm-dd"}}}, {"--field", "1:a:TIMESTAMP"},
         ", sheet \"Data\", cell A1: 1899-12-29 00:00:00 is outside the dates of field 'a' "
         "TIMESTAMP (1970-01-01 00:00:01 to 2038-01-19 03:14:07)"},
        {"unknown type", {{1.0}}, {"--field", "1:foo:BLAH"},
         ": field 'foo': BLAH is not a MySQL type: choose one of the types --field takes: "
         "VARCHAR, TINYINT, TEXT, DATE, SMALLINT, MEDIUMINT, INT, BIGINT, FLOAT, DOUBLE, "
         "DECIMAL, DATETIME, TIMESTAMP, TIME, YEAR, CHAR, TINYTEXT, MEDIUMTEXT, LONGTEXT\n"},
        {"unjudged type", {{1.0}}, {"--field", "1:v:JSON"},
         ": field 'v': JSON is a type whose values the check does not judge: choose one of the "
         "types --field takes: VARCHAR, "},
        // MariaDB takes a scale of up to 38, MySQL 30: a script may go to either.
        {"decimal scale", {{0.5}}, {"--field", "1:v:DECIMAL:65,38"},
         ": field 'v': DECIMAL(65,38) has 38 decimals, which MySQL refuses (it takes 30), and a "
         "script may be loaded into MySQL: keep to 30 decimals, or send the rows to a MariaDB "
         "server, which takes 38"},
        {"definition", {{1.0}}, {"--field", "1:v:VARCHAR:20000"},
         ": field 'v': VARCHAR(20000) is longer than the 16383 characters the server takes: "
         "make it TEXT"},
        {"table name", {{1.0}}, {"--table", std::string(70, 't')},
         ": the table name `" + std::string(70, 't') + "` has 70 characters, MySQL takes 64"},
        {"row width", {wide_row}, {},
         ": the row needs 71,549 bytes, the server allows 65,535: make the long text fields "
         "TEXT (--detect-types does)"},
    };
    for (const auto& c : cases) {
        const process_result r = convert(c.rows, c.args);
        EXPECT_EQ(r.status, 1) << c.kind;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.kind << ": " << r.err;
        // The singular "1 problem" also proves that the case raised no second complaint, for
        // instance one for each of the 70 wide fields.
        EXPECT_NE(r.err.find(": nothing was written: 1 problem (--no-check lets the server "
                             "decide)\n"),
                  std::string::npos)
            << c.kind << ": " << r.err;
        // All cases share one output path, which works because none of them is meant to succeed
        // and leave a file there.
        EXPECT_FALSE(file_exists(out)) << c.kind;
    }
}

// Worst first, each kind's remedy once, and the count of those beyond the list.
TEST_F(ConvertCheck, ProblemsWorstFirstWithACountOfTheRest) {
    sheet_rows rows = {{std::string("n")}};
    // Row 1 holds the name, so the 0.5 values fill A2 to A151 and the text added next lands in
    // A152: 151 problems in all.
    for (int i = 0; i < 150; ++i) rows.push_back({0.5});
    rows.push_back({std::string("x")});
    const process_result r = convert(rows, {"--names", "--field", "1:n:INT"});
    EXPECT_EQ(r.status, 1);
    // Compares two positions: the first "cell A" anywhere in the output has to be the one that
    // begins the A152 line.
    EXPECT_EQ(r.err.find("cell A152: \"x\" is not a number"), r.err.find("cell A"))
        << r.err;  // listed first, though found last
    // The trailing "give" is the start of the remedy, which the first line of this kind carries.
    EXPECT_NE(r.err.find("cell A2: 0.5 would be stored as 1 in field 'n' INT(11): give"),
              std::string::npos);
    // The colon and space after the type would introduce a remedy, so their absence for A3 shows
    // that the line ends without one.
    EXPECT_EQ(r.err.find("cell A3: 0.5 would be stored as 1 in field 'n' INT(11): "),
              std::string::npos);  // the remedy once
    // 151 problems less the 51 counted here leaves 100 listed lines.
    EXPECT_NE(r.err.find(": 51 more problems of the same kinds not listed\n"), std::string::npos)
        << r.err;
    // The total covers the unlisted problems too.
    EXPECT_NE(r.err.find("nothing was written: 151 problems"), std::string::npos) << r.err;
}

TEST_F(ConvertCheck, ADecimalLengthIsWrittenAndItsValuesPass) {
    // The space in "12, 2" is deliberate: the length is accepted with it and written without it,
    // as DECIMAL(12,2).
    const process_result r = convert({{1234.56}, {-0.5}}, {"--field", "1:salary:DECIMAL:12, 2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string script = read_file(out);
    EXPECT_NE(script.find("`salary`  DECIMAL(12,2) "), std::string::npos) << script;
    EXPECT_NE(script.find("values(1234.56 );"), std::string::npos) << script;
    // A scale of 3 exceeds the precision of 2. The value 1.0 is harmless, so the refusal can come
    // from the length alone. The script of the first run is still on disk, which is why no absence
    // of a file is checked here.
    const process_result bad = convert({{1.0}}, {"--field", "1:salary:DECIMAL:2,3"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--field 1:salary:DECIMAL:2,3: \"2,3\" is not a length DECIMAL takes "
                           "(PRECISION or PRECISION,SCALE, such as 12,2)"),
              std::string::npos)
        << bad.err;
}

// An .xlsx integer beyond 2^53 goes into a BIGINT with all its digits, and is held against
// a narrower field by them.
TEST_F(ConvertCheck, AnIntegerLiteralKeepsItsDigits) {
    // The sheet's XML is written by hand because a number passed through a double would lose
    // digits before the program saw it: near this size doubles lie 16 apart, and
    // 123456789012345678 would turn into 123456789012345680.
    const std::string book = dir.file("big.xlsx");
    testing_support::write_zip(
        book, testing_support::one_sheet("<row r=\"1\"><c r=\"A1\"><v>123456789012345678</v></c>"
                                         "</row>"));
    process_result r = run_convert({"--field", "1:n:BIGINT", "-o", out, book}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(out).find("values(123456789012345678 );"), std::string::npos);
    // The later runs write to names of their own, so a script read back cannot be left over from
    // an earlier run.
    r = run_convert({"--field", "1:n:INT", "-o", out + "2", book}, c_locale);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cell A1: 123456789012345678 is outside the range of field 'n' INT(11)"),
              std::string::npos)
        << r.err;

    // Past 64 bits too, where the field holds them; a DOUBLE would round them.
    const std::string longer = dir.file("longer.xlsx");
    // Twenty nines exceed 18446744073709551615, the largest unsigned 64-bit integer, so the digits
    // cannot have been carried in one.
    testing_support::write_zip(
        longer, testing_support::one_sheet("<row r=\"1\"><c r=\"A1\"><v>99999999999999999999</v>"
                                           "</c></row>"));
    r = run_convert({"--field", "1:n:DECIMAL:65,0", "-o", out + "3", longer}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(out + "3").find("values(99999999999999999999 );"), std::string::npos);
    // The nearest double to this value is 1e20, so storing it would change it. The check reports
    // that as a rounding, not as a value out of range.
    r = run_convert({"--field", "1:n:DOUBLE", "-o", out + "4", longer}, c_locale);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cell A1: 99999999999999999999 would be stored as 1e+20 in field 'n' "
                         "DOUBLE"),
              std::string::npos)
        << r.err;
}


TEST_F(ConvertCheck, NoCheckWritesWhatTheServerWillJudge) {
    // The same 12.5 into an INT is refused in the table of problems above. Here it reaches the
    // script unrounded, and with -q the empty standard error shows that no warning replaces the
    // refusal.
    const process_result r = convert({{12.5}}, {"-q", "--no-check", "--field", "1:score:INT"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(read_file(out).find("values(12.5 );"), std::string::npos);
}

// An error cell is a problem of the check, named with its value; with --no-check the run ends
// at it as it always did; --error-cells null writes it as NULL.
TEST_F(ConvertCheck, ErrorCellsFailOrBecomeNull) {
    process_result r = run_convert({"-o", out, error_book}, c_locale);
    EXPECT_EQ(r.status, 1);
    // The expected text stops before the error value itself, so the test pins the place and not
    // the value's spelling.
    EXPECT_NE(r.err.find(error_book + ", sheet \"Data\", cell C7: holds the error value "),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(file_exists(out));

    r = run_convert({"--error-cells", "null", "-o", out, error_book}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(out).find("NULL"), std::string::npos);

    // A wrong option value is a mistake in the command line and ends with status 2, where a
    // problem in the workbook ends with 1.
    r = run_convert({"--error-cells", "nil", "-o", out, error_book}, c_locale);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--error-cells takes null or fail, not \"nil\""), std::string::npos);

    // Written as NULL, an error cell in the key's column gives its row no key: the key's check
    // names the cell before anything is written.
    std::remove(out.c_str());
    // The earlier successful run left a script at this path; it is removed just before so that the
    // check for no file at the end means something.
    r = run_convert({"--error-cells", "null", "--primary-key", "column_2", "--engine", "InnoDB",
                     "-o", out, error_book},
                    c_locale);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("sheet \"Data\", cell C7 holds an error value"), std::string::npos) << r.err;
    // This is the wording of a failed conversion. Its absence shows that the key's check stopped
    // the run before the cell was converted.
    EXPECT_EQ(r.err.find("Could not convert"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(out));
}

// A formula stored without its value (openpyxl writes no values) is unknown, not empty: refused
// in one line naming the first cells and their count, or written as NULL when asked.
TEST_F(ConvertCheck, FormulasWithoutValuesAreRefusedOrNull) {
    const std::string book = dir.file("formulas.xlsx");
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>n</t></is></c></row>";
    // Rows 2 to 9 give eight cells with a formula and no stored value beneath the name in A1.
    for (int r = 2; r <= 9; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                "\"><f>ROW()</f></c></row>";
    testing_support::write_zip(book, testing_support::one_sheet(rows));
    process_result r = run_convert({"--names", "-o", out, book}, c_locale);
    EXPECT_EQ(r.status, 1);
    // A2 is named as the first, leaving 7 of the 8; five of those are listed, A3 to A7, and the
    // dots stand for A8 and A9.
    EXPECT_NE(r.err.find(", sheet \"Sheet1\", cell A2: holds a formula stored without its value, "
                         "as do 7 more cells (A3, A4, A5, A6, A7, ...): open and save the "
                         "workbook in a spreadsheet program so that it stores the values, or give "
                         "--formulas-without-value null to write NULL\n"),
              std::string::npos)
        << r.err;
    // The cells share one line of output but are still counted one by one.
    EXPECT_NE(r.err.find("nothing was written: 8 problems"), std::string::npos) << r.err;
    // Cells gathered into that line must not also be reported as problems left off the list.
    EXPECT_EQ(r.err.find("more problem"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(out));

    // --error-cells does not cover them; --no-check ends the run at the first.
    r = run_convert({"--names", "--error-cells", "null", "-o", out, book}, c_locale);
    EXPECT_EQ(r.status, 1);
    // Unlike the 12.5 that --no-check passes on, an unknown value leaves nothing to write, so
    // skipping the check still ends in a failure.
    r = run_convert({"--names", "--no-check", "-o", out, book}, c_locale);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cell A2: holds a formula stored without its value"), std::string::npos)
        << r.err;

    r = run_convert({"--names", "--formulas-without-value", "null", "-o", out, book}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(out).find("values(NULL );"), std::string::npos);
}

// Proposed names and types always pass: a long header is cut to 64 characters, long texts
// and wide rows become TEXT.
TEST_F(ConvertCheck, TheProposalPassesTheCheck) {
    // Every header is the same 80 characters, so the names are both too long and, once cut,
    // duplicates; 70 columns of 300 characters would fit neither VARCHAR(255) nor the width of a
    // row.
    std::vector<cell> header(70, std::string(80, 'h'));
    std::vector<cell> values(70, std::string(300, 'v'));
    const process_result r = convert({header, values}, {"--names", "--detect-types"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string script = read_file(out);
    EXPECT_NE(script.find("`" + std::string(64, 'h') + "`  TEXT"), std::string::npos);
    // The suffix that tells duplicates apart counts towards the limit: 62 characters and "_1" make
    // 64 again.
    EXPECT_NE(script.find("`" + std::string(62, 'h') + "_1`  TEXT"), std::string::npos);
}

// Runs one sound workbook with the check and without it, and expects silence and the same script
// from both.
TEST_F(ConvertCheck, ACleanWorkbookSeesNothingOfIt) {
    const sheet_rows rows = {{std::string("a"), std::string("b")}, {1.0, std::string("x")}};
    const process_result checked = convert(rows, {"--names", "-q"});
    ASSERT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err, "");
    // Read before the second run, which writes to the same path.
    const std::string script = read_file(out);
    const process_result unchecked = convert(rows, {"--names", "-q", "--no-check"});
    ASSERT_EQ(unchecked.status, 0);
    EXPECT_EQ(read_file(out), script);
}

}  // namespace
}  // namespace tabrovia::test
