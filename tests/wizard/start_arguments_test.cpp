/*
 * Runs two functions over tables of argument lists, which leave out the program name. One sorts a
 * list into a request to run, help, version or usage error; the other returns the list without the
 * windowing system's options. In both tables a "--" ends the options, so what follows it stays as
 * it is.
 */
#include "wizard/start_arguments.h"

#include <gtest/gtest.h>

namespace tabrovia {
namespace {

using request = start_arguments::request;

TEST(start_arguments, reads_help_version_a_workbook_or_a_usage_error) {
    const struct {
        std::vector<std::string> arguments;
        request what;
        // Empty also where a book was named but the request isn't to run, as with "book.xlsx
        // --version".
        const char* workbook;
    } cases[] = {
        {{}, request::run, ""},
        {{"book.xlsx"}, request::run, "book.xlsx"},
        {{"--help"}, request::help, ""},
        {{"-h"}, request::help, ""},
        {{"--version"}, request::version, ""},
        {{"-V"}, request::version, ""},
        // Help wins over what the windowing system's options look like before they are taken out.
        {{"-platform", "offscreen", "--help"}, request::help, ""},
        {{"book.xlsx", "--version"}, request::version, ""},
        {{"--", "--help"}, request::run, "--help"},
        {{"--", "-book.xlsx"}, request::run, "-book.xlsx"},
        {{"--bogus"}, request::usage_error, ""},
        {{"-x", "book.xlsx"}, request::usage_error, ""},
        {{"one.xlsx", "two.xlsx"}, request::usage_error, ""},
    };
    for (const auto& c : cases) {
        const start_arguments read = read_start_arguments(c.arguments);
        // front() on an empty list is undefined, and the first row has no arguments.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(read.what, c.what) << shown;
        EXPECT_EQ(read.workbook, c.workbook) << shown;
        // A message comes with a usage error and with no other request.
        EXPECT_EQ(read.message.empty(), c.what != request::usage_error) << shown;
    }
    EXPECT_EQ(read_start_arguments({"--bogus"}).message, "unknown option \"--bogus\"");
}

// Read before any display is open, the windowing system's options are no usage error.
TEST(start_arguments, leaves_out_the_windowing_system_options_with_their_values) {
    const struct {
        std::vector<std::string> arguments;
        // In the second row "xcb" and ":1" go with their options, "-reverse" goes alone, and
        // "--bogus" stays.
        std::vector<std::string> left;
    } cases[] = {
        {{"-platform", "offscreen", "book.xlsx"}, {"book.xlsx"}},
        {{"--platform", "xcb", "-display", ":1", "-reverse", "--bogus"}, {"--bogus"}},
        {{"-style=Fusion", "-stylesheet", "a.qss", "-qmljsdebugger=port:1"}, {}},
        {{"book.xlsx", "--", "-platform"}, {"book.xlsx", "--", "-platform"}},
        {{"-platformx", "-x"}, {"-platformx", "-x"}},
    };
    // Each row needs an argument, since front() labels the failure unguarded.
    for (const auto& c : cases)
        EXPECT_EQ(without_window_system_options(c.arguments), c.left) << c.arguments.front();
}

}  // namespace
}  // namespace tabrovia
