// tabrovia-convert's command line, through its process: usage errors exit 2 with the usage
// text and touch nothing.

#include <gtest/gtest.h>

#include "run_convert.h"

namespace tabrovia::test {
namespace {

struct usage_case {
    std::vector<std::string> args;
    std::string message;  // expected in standard error
};

TEST(ConvertOptions, UsageErrorsExitTwoWithTheUsageText) {
    const std::vector<usage_case> cases = {
        {{}, "no workbook given"},
        {{"a.xlsx", "b.xlsx", "-o", "x.SQL"}, "only one workbook"},
        {{"--frobnicate", "a.xlsx"}, "unknown option --frobnicate"},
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
        // Outside 1..65535, before the workbook (missing here) is looked at.
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "0"},
         "--port 0 is not a TCP port (1 to 65535)"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "65536"},
         "--port 65536 is not a TCP port (1 to 65535)"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "$FFFFFFFF"},
         "--port $FFFFFFFF is not a TCP port (1 to 65535)"},
        {{"a.xlsx", "--show-fields", "--field", "1:a"}, "is not N:NAME:TYPE[:LEN]"},
        {{"a.xlsx", "--show-fields", "--field", "1:a:INT:5:6"}, "is not N:NAME:TYPE[:LEN]"},
        {{"a.xlsx", "--show-fields", "--field", "0:a:INT"}, "number from 1 on"},
        {{"a.xlsx", "--show-fields", "--field", "x:a:INT"}, "number from 1 on"},
    };
    for (const usage_case& c : cases) {
        const process_result r = run_convert(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: tabrovia-convert"), std::string::npos) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(ConvertOptions, HelpPrintsTheUsageAndSucceeds) {
    const process_result r = run_convert({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--field N:NAME:TYPE[:LEN]"), std::string::npos);
    EXPECT_EQ(r.err, "");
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
