#include "wizard/dump_path.h"

#include <gtest/gtest.h>

namespace tabrovia {
namespace {

TEST(dump_path, settles_the_extension_in_the_file_name_only) {
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/tmp/out", "/tmp/out.SQL"},
        {"/tmp/out.sql", "/tmp/out.SQL"},
        {"/tmp/out.SQL", "/tmp/out.SQL"},
        {"/tmp/out.Sql.sQl", "/tmp/out.SQL"},
        {"/tmp/my.sql.dump", "/tmp/my.dump.SQL"},      // lost from the middle of the name too
        {"/tmp/db.sql/out", "/tmp/db.sql/out.SQL"},    // a folder's name is used unchanged
        {"/tmp/a.S.SQLQL", "/tmp/a.SQL.SQL"},          // one pass: no second removal
        {"/tmp/out.sq", "/tmp/out.sq.SQL"},
        {"out.sql", "out.SQL"},                        // no folder part at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump_path(c.chosen), c.path) << c.chosen;
}

}  // namespace
}  // namespace tabrovia
