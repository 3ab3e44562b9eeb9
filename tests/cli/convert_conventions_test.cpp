// tabrovia-convert's command-line conventions, through its process: where the script and the
// messages go for each argument line, and the progress line on a terminal.

#include <gtest/gtest.h>

#include <algorithm>

#include "funcs/sql_dump_file.h"
#include "run_convert.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

// The byte-order mark and the session settings that begin every script.
const std::string bom(dump_file_head);

class ConvertConventions : public ::testing::Test {
protected:
    void SetUp() override {
        book = dir.file("orders.xlsx");
        write_xlsx(book, {{"Data", {{"ID", "Name"}, {1.0, "a"}, {2.0, "b"}, {3.0, "c"}}}});
    }
    temp_dir dir;
    std::string book;
};

TEST_F(ConvertConventions, ArgumentLinesAndTheirOutcomes) {
    const std::string file = dir.file("out.SQL");
    const std::string script_start = bom + " CREATE TABLE `t`";
    const std::string to_stdout = "3 rows of table `t` into standard output in ";
    const std::string to_file = "3 rows of table `t` into " + file + " in ";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out_start;  // what standard output begins with
        std::string err_part;   // what standard error holds; empty: nothing at all
        bool file_written;
    } cases[] = {
        {{"--names", "--table", "t", "-o", "-", book}, 0, script_start, to_stdout, false},
        {{"--names", "--table", "t", "-o-", book}, 0, script_start, to_stdout, false},
        {{"--names", "--table", "t", "--output=-", book}, 0, script_start, to_stdout, false},
        {{"--names", "--table", "t", "--out", "-", "-q", book}, 0, script_start, "", false},
        {{"--names", "--table", "t", "-o" + file, book}, 0, "", to_file, true},
        {{"--names", "--table", "t", "-o", file, "--", book}, 0, "", to_file, true},
        {{"--list-sheets", book}, 0, "Data\n", "", false},
        {{"-o", "-", dir.file("missing.xlsx")}, 1, "", "Cannot open file \"" + dir.file("missing.xlsx"), false},
        {{"-o", "-", "--table", "", book}, 1, "", "the table name is empty", false},
        {{"-o", "-"}, 2, "", "no workbook given", false},
        {{"-V"}, 0, "tabrovia-convert ", "", false},
        {{"-h"}, 0, "usage: tabrovia-convert", "", false},
    };
    for (const auto& c : cases) {
        std::remove(file.c_str());
        const process_result r = run_convert(c.args, {{"LC_ALL", "C"}});
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        EXPECT_TRUE(r.out.starts_with(c.out_start)) << line << "\n" << r.out;
        if (c.out_start.empty()) EXPECT_EQ(r.out, "") << line;
        if (c.err_part.empty()) {
            EXPECT_EQ(r.err, "") << line;
        } else {
            EXPECT_NE(r.err.find(c.err_part), std::string::npos) << line << "\n" << r.err;
        }
        EXPECT_EQ(file_exists(file), c.file_written) << line;
    }
}

// The whole script goes to standard output, byte for byte what the file would hold.
TEST_F(ConvertConventions, TheScriptOnStandardOutputIsTheFileItWouldBe) {
    const std::string file = dir.file("out.SQL");
    ASSERT_EQ(run_convert({"--names", "-o", file, book}, {{"LC_ALL", "C"}}).status, 0);
    const process_result r = run_convert({"--names", "-o", "-", book}, {{"LC_ALL", "C"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(file));
}

// The parts of the progress line that were drawn on the terminal: each text between a
// carriage return and the clearing of the line's rest.
std::vector<std::string> progress_lines(const std::string& shown) {
    std::vector<std::string> lines;
    for (std::size_t at = shown.find('\r'); at != std::string::npos; at = shown.find('\r', at + 1)) {
        const std::size_t end = shown.find("\x1b[K", at);
        if (end != std::string::npos) lines.push_back(shown.substr(at + 1, end - at - 1));
    }
    return lines;
}

TEST_F(ConvertConventions, TheProgressLineCountsDataRowsAndFitsTheTerminal) {
    for (const unsigned short columns : {80, 40, 12}) {
        const process_result r = run_convert_on_terminal(
            {"--names", "-o", dir.file("out.SQL"), book}, "", "", [] {}, columns);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<std::string> lines = progress_lines(r.out);
        ASSERT_FALSE(lines.empty()) << r.out;
        for (const std::string& line : lines)
            EXPECT_LT(line.size(), columns) << "'" << line << "'";
        if (columns >= 40) {
            // The row of names is no data row: 3 of 3, never 4 of 4.
            EXPECT_NE(lines.back().find("3 of 3 sheet rows"), std::string::npos) << lines.back();
            EXPECT_EQ(r.out.find("of 4 sheet rows"), std::string::npos) << r.out;
        }
    }
    // --quiet, and the script itself on the terminal, draw no line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-q", "--names", "-o", dir.file("out.SQL"), book},
          std::vector<std::string>{"--names", "-o", "-", book}}) {
        const process_result r = run_convert_on_terminal(args, "", "");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(progress_lines(r.out).empty()) << r.out;
    }
}

// The bar groups its counts as the closing line does: "1,500 of 1,500 sheet rows", never "1500".
TEST_F(ConvertConventions, TheProgressLineGroupsItsCountsLikeTheClosingLine) {
    sheet_rows rows;
    for (int r = 1; r <= 1500; ++r) rows.push_back({double(r)});
    const std::string many = dir.file("many.xlsx");
    write_xlsx(many, {{"Data", rows}});
    const process_result r = run_convert_on_terminal({"-o", dir.file("out.SQL"), many}, "", "");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> lines = progress_lines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_NE(lines.back().find("1,500 of 1,500 sheet rows"), std::string::npos) << lines.back();
    EXPECT_NE(r.out.find("1,500 rows of table `new_table` into "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("1500"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tabrovia::test
