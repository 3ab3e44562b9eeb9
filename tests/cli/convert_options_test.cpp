// tabrovia-convert's command line, through its process: usage errors exit 2 with one line
// naming the fault and a pointer to --help, and touch nothing.

#include <gtest/gtest.h>

#include "run_convert.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

struct usage_case {
    std::vector<std::string> args;
    std::string message;  // expected in standard error
};

TEST(ConvertOptions, UsageErrorsExitTwoWithOneLineAndAPointerToHelp) {
    const std::vector<usage_case> cases = {
        {{}, "no workbook given"},
        {{"a.xlsx", "b.xlsx", "-o", "x.SQL"}, "only one workbook"},
        {{"--frobnicate", "a.xlsx"}, "unknown option --frobnicate"},
        {{"-x", "a.xlsx"}, "unknown option -x"},
        {{"-qx", "a.xlsx", "-o", "x.SQL"}, "unknown option -x"},
        {{"--s", "a.xlsx"}, "ambiguous option --s (could be --sheet --show-fields)"},
        {{"a.xlsx", "-o"}, "--output needs a value"},
        {{"--list-sheets=1", "a.xlsx"}, "--list-sheets takes no value"},
        {{"--qui=1", "a.xlsx", "-o", "x.SQL"}, "--quiet takes no value"},
        {{"a.xlsx", "--table"}, "--table needs a value"},
        {{"--quiet=yes", "a.xlsx", "-o", "x.SQL"}, "--quiet takes no value"},
        {{"a.xlsx"}, "give --output FILE or --host H --database D"},
        {{"a.xlsx", "-o", ""}, "the output path is empty"},
        {{"a.xlsx", "-o", "x.SQL", "--host", "h", "--database", "d"}, "not both"},
        {{"a.xlsx", "--host", "h"}, "--host needs --database"},
        {{"a.xlsx", "--database", "d"}, "go with --host"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "abc"},
         "''abc'' is not a valid integer value"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "3306 "},
         "''3306 '' is not a valid integer value"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "0"}, "from 1 to 65535"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "65536"}, "from 1 to 65535"},
        {{"a.xlsx", "--show-fields", "--field", "1:a"}, "is not N:NAME:TYPE[:LEN]"},
        {{"a.xlsx", "--show-fields", "--field", "1:a:INT:5:6"}, "is not N:NAME:TYPE[:LEN]"},
        {{"a.xlsx", "--show-fields", "--field", "0:a:INT"}, "number from 1 on"},
        {{"a.xlsx", "--show-fields", "--field", "x:a:INT"}, "number from 1 on"},
    };
    for (const usage_case& c : cases) {
        const process_result r = run_convert(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        const std::string pointer = "\nTry 'tabrovia-convert --help'.\n";
        EXPECT_TRUE(r.err.starts_with("tabrovia-convert: ")) << r.err;
        EXPECT_TRUE(r.err.ends_with(pointer)) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - pointer.size()) << "one line: " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(ConvertOptions, HelpAndVersionPrintToStandardOutputAndSucceed) {
    for (const std::string arg : {"--help", "-h", "--he"}) {
        const process_result r = run_convert({arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_NE(r.out.find("--field N:NAME:TYPE[:LEN]"), std::string::npos) << arg;
        EXPECT_EQ(r.err, "") << arg;
    }
    for (const std::string arg : {"--version", "-V"}) {
        const process_result r = run_convert({arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_TRUE(r.out.starts_with("tabrovia-convert " TABROVIA_VERSION "\n")) << r.out;
        for (const char* library : {"libzip", "expat", "libgsf", "MariaDB Connector/C"})
            EXPECT_NE(r.out.find(library), std::string::npos) << library;
        EXPECT_EQ(r.err, "") << arg;
    }
}

// Short forms, attached values and prefixes of long options reach the same choices.
TEST(ConvertOptions, ShortFormsAndPrefixesAreUnderstood) {
    const temp_dir dir;
    const std::string book = dir.file("book.xlsx");
    write_xlsx(book, {{"Data", {{"ID", "Name"}, {1.0, "a"}}}});
    const std::string out = dir.file("out.SQL");
    const process_result r = run_convert({"-q", "-o" + out, "--tab", "t", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(out));
    const process_result fields = run_convert({book, "--show", "--nam"});
    EXPECT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("\t"), std::string::npos);
}

// The port is read like the wizard's port box: hexadecimal and signs included.
TEST(ConvertOptions, PortTakesTheWholeNumberForms) {
    for (const std::string port : {"3306", "  3306", "+3306", "$CEA", "0xcea"}) {
        // No server answers on the file path, so the run fails later (exit 1), never on usage.
        const process_result r = run_convert(
            {"/nonexistent/a.xlsx", "--host", "127.0.0.1", "--database", "d", "--port", port});
        EXPECT_EQ(r.status, 1) << port << "\n" << r.err;
    }
}

}  // namespace
}  // namespace tabrovia::test
