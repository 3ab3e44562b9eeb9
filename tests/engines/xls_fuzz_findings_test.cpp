// Inputs that once failed the .xls fuzz target, each refused with a message naming the file.

#include <gtest/gtest.h>

#include <string>

#include "engines/workbook.h"
#include "libgsf_leak_suppressions.h"

namespace tabrovia {
namespace {

TEST(xls_fuzz_findings, are_refused_cleanly) {
    const char* fixtures[] = {
        "xls-damaged-directory.xls",  // a directory tree libgsf half drops (and leaks)
    };
    for (const char* name : fixtures) {
        const std::string path = std::string(TABROVIA_FIXTURES_DIR) + "/" + name;
        try {
            open_workbook(path);
            ADD_FAILURE() << name << " was opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tabrovia
