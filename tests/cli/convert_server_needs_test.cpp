// tabrovia-convert against a server that needs something of the table or the statements: a
// primary key of every table, small packets. These change the private server's global
// settings for a while, so they run while no other test does.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

using rows = std::vector<std::vector<std::string>>;

// A global setting of the server changed for as long as it lives.
class global_setting {
public:
    global_setting(const scratch_database& db, const std::string& name, const std::string& value)
        : db_(db), name_(name) {
        before_ = db.query("SELECT @@GLOBAL." + name).at(0).at(0);
        db.execute("SET GLOBAL " + name + " = " + value);
    }
    ~global_setting() { db_.execute("SET GLOBAL " + name_ + " = " + before_); }

private:
    const scratch_database& db_;
    std::string name_;
    std::string before_;
};

class ConvertServerNeeds : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
    }

    process_result convert(const std::vector<std::string>& more) const {
        return run_convert_on(server(), db->name(), more);
    }

    bool has_table(const std::string& name) const {
        return !db->query("SHOW TABLES LIKE '" + name + "'").empty();
    }

    temp_dir dir;
    std::optional<scratch_database> db;
};

TEST_F(ConvertServerNeeds, AServerThatRequiresKeysGetsOneOrNothing) {
    const std::string book = dir.file("codes.xlsx");
    write_xlsx(book, {{"Data", {{"Code", "N"}, {"a", 1.0}, {"b", 2.0}, {"c", 3.0}}}});
    const global_setting keys(*db, "innodb_force_primary_key", "ON");

    process_result r = convert({"--names", "--engine", "InnoDB", "--table", "keyless", book});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("primary key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--primary-key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--id-column"), std::string::npos) << r.err;
    EXPECT_FALSE(has_table("keyless"));

    r = convert({"--names", "--engine", "InnoDB", "--id-column", "row_id", "--table", "numbered",
                 book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT row_id, Code FROM numbered ORDER BY row_id"),
              (rows{{"1", "a"}, {"2", "b"}, {"3", "c"}}));

    r = convert({"--names", "--engine", "InnoDB", "--primary-key", "Code", "--table", "keyed",
                 book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE "
                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'keyed'"),
              (rows{{"code"}}));
}

// No statement and no round trip passes max_allowed_packet: many rows go in smaller batches,
// a multi-row INSERT splits, and a single row too long is refused naming its sheet row.
TEST_F(ConvertServerNeeds, NoStatementPassesTheServersPacketSize) {
    const std::string book = dir.file("wide.xlsx");
    sheet_rows wide = {{"ID", "Text"}};
    for (int r = 1; r <= 300; ++r) wide.push_back({double(r), std::string(2000, 'x')});
    write_xlsx(book, {{"Data", wide}});
    const global_setting packet(*db, "max_allowed_packet", "65536");

    process_result r = convert({"--names", "--field", "2:Text:TEXT", "--table", "one_per_row", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM one_per_row"), (rows{{"300"}}));
    r = convert({"--names", "--field", "2:Text:TEXT", "--rows-per-insert", "100", "--table",
                 "many_per_row", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM many_per_row"), (rows{{"300"}}));

    const std::string huge = dir.file("huge.xlsx");
    // A cell holds at most 32,767 characters: three make a row longer than the packet.
    const std::string part(25000, 'y');
    write_xlsx(huge, {{"Data", {{"ID", "A", "B", "C"}, {1.0, "a", "b", "c"}, {2.0, part, part, part}}}});
    r = convert({"--names", "--field", "2:A:TEXT", "--field", "3:B:TEXT", "--field", "4:C:TEXT",
                 "--table", "too_long", huge});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("max_allowed_packet"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("row 3"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tabrovia::test
