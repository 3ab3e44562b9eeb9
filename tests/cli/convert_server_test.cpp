// tabrovia-convert sending the statements to the private test server, through its process;
// the rows are read back around the converter.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

using rows = std::vector<std::vector<std::string>>;

class ConvertServer : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
        book = dir.file("orders.xlsx");
        write_xlsx(book, {{"Data",
                           {
                               {"ID", "Name"},
                               {1.0, "O'Brien \\ Größe"},
                               {},
                               {2.5, "x"},
                           }}});
    }

    // The converter's arguments for the test server and its scratch database.
    std::vector<std::string> server_args(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--host",     server().host,
                                         "--port",     std::to_string(server().port),
                                         "--user",     server().user,
                                         "--database", db->name()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    process_result convert(std::vector<std::string> more) const {
        return run_convert(server_args(std::move(more)),
                           {{"TABROVIA_PASSWORD", server().password}, {"LC_ALL", "C"}});
    }

    temp_dir dir;
    std::string book;
    std::optional<scratch_database> db;
};

TEST_F(ConvertServer, SendsTheRowsAndTheTableHoldsThem) {
    const process_result r = convert({"--names", "--table", "orders", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(db->query("SELECT id, name FROM orders ORDER BY id"),
              (rows{{"1", "O'Brien \\ Größe"}, {"2.5", "x"}}));
}

TEST_F(ConvertServer, AnExistingTableIsRefusedButOneDifferingInCaseIsNot) {
    db->execute("CREATE TABLE orders (a INT)");
    process_result r = convert({"--names", "--table", "Orders", book});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, book +
                         ": The table \"orders\" is already exists in the selected database, "
                         "Please choose another table name! \n");
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"0"}}));

    db->execute("CREATE TABLE Items (a INT)");
    r = convert({"--names", "--table", "items", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM items"), (rows{{"2"}}));
}

TEST_F(ConvertServer, ARefusedInsertEndsTheRunAndKeepsTheRowsBefore) {
    const std::string counts = dir.file("counts.xlsx");
    write_xlsx(counts, {{"Data", {{"ID", "Qty"}, {1.0, 5.0}, {2.0, 6.0}, {3.0, "many"}, {4.0, 7.0}}}});
    // The server's default strict mode refuses a text in an INT column.
    const process_result r =
        convert({"--names", "--field", "2:qty:INT", "--table", "counts", counts});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(counts + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("many"), std::string::npos) << r.err;
    EXPECT_EQ(db->query("SELECT id, qty FROM counts ORDER BY id"), (rows{{"1", "5"}, {"2", "6"}}));
}

TEST_F(ConvertServer, AMissingDatabaseFailsBeforeAnythingIsSent) {
    std::vector<std::string> args = server_args({"--names", book});
    args[7] = db->name() + "_missing";
    const process_result r = run_convert(args, {{"TABROVIA_PASSWORD", server().password}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(book + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find('"' + args[7] + '"'), std::string::npos) << r.err;
}

TEST_F(ConvertServer, ThePasswordIsNeverPrinted) {
    const std::string wrong = "not-" + server().password + "-Zq7";
    process_result r = run_convert(server_args({book}), {{"TABROVIA_PASSWORD", wrong}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Access denied"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(wrong), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // Without the variable and without a terminal to ask on, it says what to do.
    r = run_convert(server_args({book}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("TABROVIA_PASSWORD"), std::string::npos) << r.err;
}

TEST_F(ConvertServer, AsksForThePasswordOnTheTerminalWithoutEcho) {
    const std::string prompt = "Password for " + server().user + "@" + server().host + ": ";
    const process_result r = run_convert_on_terminal(
        server_args({"--quiet", "--names", "--table", "orders", book}), prompt,
        server().password + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(prompt), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(server().password), std::string::npos) << r.out;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"2"}}));
}

// The password is asked for before the workbook is read: a workbook that only comes into
// place while the prompt waits is converted whole.
TEST_F(ConvertServer, AsksForThePasswordBeforeTheWorkbookIsRead) {
    const std::string prompt = "Password for " + server().user + "@" + server().host + ": ";
    const std::string later = dir.file("later.xlsx");
    const process_result r = run_convert_on_terminal(
        server_args({"--quiet", "--names", "--table", "orders", later}), prompt,
        server().password + "\n", [&] { std::rename(book.c_str(), later.c_str()); });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"2"}}));
}

}  // namespace
}  // namespace tabrovia::test
