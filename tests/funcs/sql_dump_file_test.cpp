/*
 * Writes dump files through sql_dump_file and compares what is on disk after each step, which
 * tells bytes still gathered in memory from bytes written. The head goes out when the file is
 * created; statements follow once enough are gathered, on a flush, when a flush is due, or when
 * the file is closed or released. Creation and writing can both fail in the constructor, and the
 * last two tests hold the messages and what is left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "funcs/sql_dump_file.h"
#include "funcs/statement_texts.h"

namespace tabrovia {
namespace {

namespace fs = std::filesystem;

// Spelled out here, byte for byte, as every dump file must begin.
const std::string head =
    "\xEF\xBB\xBF"
    "SET NAMES utf8mb4;"
    "SET SESSION sql_mode=TRIM(BOTH ',' FROM CONCAT(REPLACE(CONCAT(',',@@SESSION.sql_mode,','),"
    "',NO_BACKSLASH_ESCAPES,',','),'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,"
    "ERROR_FOR_DIVISION_BY_ZERO')),time_zone='+00:00';";

// Counts the entries of /proc/self/fd, so it needs Linux. The listing holds a descriptor itself
// and counts it too; that is the same in each call, so only the difference between two counts
// means anything.
std::size_t open_descriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

class SqlDumpFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tabrovia_dump_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps the bytes as they are, and the empty braces stand for the end of the
    // stream.
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

TEST_F(SqlDumpFile, WholeScriptByteForByte) {
    const fs::path path = dir_ / "out.SQL";
    std::ofstream(path) << std::string(5000, 'x');  // an older, longer file leaves no trace

    FieldGrid grid;
    grid.rows = {{"id", "INT", "11"}, {"name", "VARCHAR", "255"}};
    sql_dump_file file(path.string());
    file.append(create_table_text("orders", "", grid));
    std::string insert;
    begin_insert(insert, "orders");
    // The flag marks the first value of a row, which gets no comma before it.
    append_insert_value(insert, "1", true);
    append_insert_value(insert, "'O\\'Brien \xE2\x82\xAC'", false);
    end_insert(insert);
    file.append(insert);
    // Gathered until a write is full, or until flushed.
    EXPECT_EQ(fs::file_size(path), head.size());
    EXPECT_EQ(file.written(), head.size());
    file.flush();
    // Both counts include the head: written() follows the file, and appended() runs ahead of it by
    // what is still gathered.
    EXPECT_EQ(file.written(), file.appended());
    EXPECT_EQ(fs::file_size(path), head.size() + create_table_text("orders", "", grid).size() + insert.size());
    // The buffer still holds the first statement. begin_insert has to start it anew, or that row
    // would go out twice.
    begin_insert(insert, "orders");
    append_insert_value(insert, "'2'", true);
    append_insert_value(insert, "NULL", false);
    end_insert(insert);
    file.append(insert);
    // No flush follows the second insert, so close() has to write it before the file is read.
    file.close();

    EXPECT_EQ(contents(path),
              head +
              " CREATE TABLE `orders` (   `id`  INT(11)  ,  `name`  VARCHAR(255)  ) "
              "ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;"
              "insert into `orders` values(1,'O\\'Brien \xE2\x82\xAC' );"
              "insert into `orders` values('2',NULL );");
}

TEST_F(SqlDumpFile, NoRowsLeavesTheHeadAndTheTable) {
    const fs::path path = dir_ / "empty.SQL";
    {
        sql_dump_file file(path.string());
        EXPECT_EQ(contents(path), head);  // the head is written at once
        EXPECT_EQ(head, dump_file_head);
        file.append(" CREATE TABLE `t` (  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
    }  // released without close(): what was appended stays
    EXPECT_EQ(contents(path),
              head + " CREATE TABLE `t` (  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
}

TEST_F(SqlDumpFile, StatementsGoOutInWritesOfAtLeastTheGatherSize) {
    const fs::path path = dir_ / "long.SQL";
    const std::string statement(3000, 'v');
    // One byte over the gather size, so this statement fills a write by itself.
    const std::string large(sql_dump_file::gather_size + 1, 'w');
    sql_dump_file file(path.string());
    std::string expected = head;
    // Stops just short of a full write. Were the gather size 10000, three statements (9000 bytes)
    // would be gathered here and the fourth, at 12000, would send them all.
    for (std::size_t i = 0; (i + 1) * statement.size() < sql_dump_file::gather_size; ++i) {
        file.append(statement);
        expected += statement;
    }
    EXPECT_EQ(contents(path), head);
    file.append(statement);  // fills the write
    expected += statement;
    EXPECT_EQ(contents(path), expected);
    file.append(large);  // alone, as it comes
    expected += large;
    EXPECT_EQ(contents(path), expected);
    file.append(statement);
    // The shorter statement has to reach the file first, or the script's order would change.
    file.append(large);  // after what was gathered
    expected += statement + large;
    EXPECT_EQ(contents(path), expected);
    EXPECT_EQ(file.written(), expected.size());
}

TEST_F(SqlDumpFile, AWriteHalfASecondOldIsFollowedAtTheNextStatement) {
    const fs::path path = dir_ / "watched.SQL";
    sql_dump_file file(path.string());
    file.append("a;");
    // The head was written a moment ago, so nothing is due yet and "a;" stays in memory.
    file.flush_when_due();
    EXPECT_EQ(contents(path), head);
    // sleep_for waits at least the time given, so the next call is due without another append.
    std::this_thread::sleep_for(sql_dump_file::flush_interval);
    file.flush_when_due();
    EXPECT_EQ(contents(path), head + "a;");
}

TEST_F(SqlDumpFile, CreationFailureNamesTheFileAndTheReason) {
    const fs::path path = dir_ / "missing" / "out.SQL";
    try {
        sql_dump_file file(path.string());
        FAIL() << "created a file in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + path.string() + "\". No such file or directory");
    }
    // Neither the file nor its missing folder may be made on the way to the error.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SqlDumpFile, AFullDiskIsAnErrorAndLeavesNoDescriptorOpen) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
    // Taken before the file is opened. A constructor that throws gets no destructor call, so the
    // descriptor has to be released on the way out for the counts to match.
    const std::size_t before = open_descriptors();
    // The head is the first write: creating the file fails there.
    try {
        // On Linux every write to this device fails as if the disk were full, while opening it
        // succeeds.
        sql_dump_file file("/dev/full");
        FAIL() << "a write to a full disk passed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write to file \"/dev/full\". No space left on device");
    }
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace tabrovia
