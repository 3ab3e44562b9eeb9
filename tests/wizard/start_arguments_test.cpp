#include "wizard/start_arguments.h"

#include <gtest/gtest.h>

namespace tabrovia {
namespace {

using request = start_arguments::request;

TEST(start_arguments, reads_help_version_a_workbook_or_a_usage_error) {
    const struct {
        std::vector<std::string> arguments;
        request what;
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
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(read.what, c.what) << shown;
        EXPECT_EQ(read.workbook, c.workbook) << shown;
        EXPECT_EQ(read.message.empty(), c.what != request::usage_error) << shown;
    }
    EXPECT_EQ(read_start_arguments({"--bogus"}).message, "unknown option \"--bogus\"");
}

}  // namespace
}  // namespace tabrovia
