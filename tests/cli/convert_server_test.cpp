// tabrovia-convert sending the statements to the private test server, through its process;
// the rows are read back around the converter.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "loopback_servers.h"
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

    // A workbook of `count` numbered rows, without a names row.
    std::string numbered_book(int count) const {
        const std::string path = dir.file("numbers.xlsx");
        sheet_rows numbers;
        for (int r = 1; r <= count; ++r) numbers.push_back({double(r), "row " + std::to_string(r)});
        write_xlsx(path, {{"Data", numbers}});
        return path;
    }

    // The converter's arguments for the test server reached through a relay on `port`.
    std::vector<std::string> relay_args(int port, std::vector<std::string> more) const {
        std::vector<std::string> args = server_args(std::move(more));
        args[1] = "127.0.0.1";
        args[3] = std::to_string(port);
        return args;
    }

    temp_dir dir;
    std::string book;
    std::optional<scratch_database> db;
};

TEST_F(ConvertServer, SendsTheRowsAndTheTableHoldsThem) {
    process_result r = convert({"--names", "--table", "orders", book});
    ASSERT_EQ(r.status, 0) << r.err;
    // One closing line: rows, table, where, seconds, and the way the rows went (MyISAM takes
    // no LOAD DATA that it could take back).
    const std::string where = server().host + ":" + std::to_string(server().port) + "/" + db->name();
    EXPECT_TRUE(r.err.starts_with("2 rows into table `orders` on " + where + " in ")) << r.err;
    EXPECT_TRUE(r.err.ends_with(" s by batched INSERTs\n")) << r.err;
    r = convert({"--quiet", "--names", "--table", "quiet", book});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(db->query("SELECT id, name FROM orders ORDER BY id"),
              (rows{{"1", "O'Brien \\ Größe"}, {"2.5", "x"}}));
}

// --verbose says which way the rows went and why, and each commit; the sheets of a run of
// several, checked before the first is sent, load as one sheet does.
TEST_F(ConvertServer, VerboseSaysWhichWayTheRowsWentAndWhy) {
    const std::string months = dir.file("months.xlsx");
    write_xlsx(months, {{"Jan", {{"ID", "Name"}, {1.0, "a"}, {2.0, "b"}}},
                        {"Feb", {{"ID", "Name"}, {3.0, "c"}}}});
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // each said once a sheet
        std::string closing;
    } cases[] = {
        {{"--all-sheets", "--engine", "InnoDB"},
         {"load method load-data: the values were checked, the table has transactions and "
          "the server takes LOAD DATA LOCAL\n",
          "committed sheet rows 2 to "},
         " s by LOAD DATA LOCAL\n"},
        {{"--all-sheets", "--engine", "InnoDB", "--atomic", "--load-method", "bulk"},
         {"load method bulk: --load-method bulk\n"},
         " s by MariaDB's array binding\n"},
        {{"--all-sheets", "--engine", "InnoDB", "--no-check"},
         {"load method insert: LOAD DATA LOCAL is not used: the values were not checked first "
          "(--no-check)\n"},
         " s by batched INSERTs\n"},
        {{"--all-sheets", "--engine", "MyISAM", "--load-method", "load-data"},
         {"LOAD DATA LOCAL is not used: the table's engine has no transactions to take a load "
          "back; the rows go as INSERTs\n"},
         " s by batched INSERTs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        db->execute("DROP TABLE IF EXISTS jan, feb");
        std::vector<std::string> args = c.args;
        for (const char* more : {"--names", "--verbose"}) args.push_back(more);
        args.push_back(months);
        const process_result r = convert(args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : c.lines) {
            const std::size_t first = r.err.find(line);
            EXPECT_NE(first, std::string::npos) << line << r.err;
            EXPECT_NE(r.err.find(line, first + 1), std::string::npos) << line << r.err;
        }
        EXPECT_TRUE(r.err.ends_with(c.closing)) << r.err;
        EXPECT_EQ(db->query("SELECT COUNT(*) FROM jan UNION ALL SELECT COUNT(*) FROM feb"),
                  (rows{{"2"}, {"1"}}));
    }
    // Without --verbose, none of it.
    db->execute("DROP TABLE jan, feb");
    const process_result quiet = convert({"--all-sheets", "--names", "--engine", "InnoDB", months});
    EXPECT_EQ(quiet.err.find("load method"), std::string::npos) << quiet.err;
}

TEST_F(ConvertServer, AnExistingTableIsRefusedButOneDifferingInCaseIsNot) {
    db->execute("CREATE TABLE orders (a INT)");
    process_result r = convert({"--names", "--table", "Orders", book});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, book +
                         ": The table \"orders\" is already exists in the selected database, "
                         "Please choose another table name! (--if-exists replace or append)\n");
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"0"}}));

    db->execute("CREATE TABLE Items (a INT)");
    r = convert({"--names", "--table", "items", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM items"), (rows{{"2"}}));
}

TEST_F(ConvertServer, ARefusedInsertEndsTheRunAndKeepsTheRowsBefore) {
    const std::string counts = dir.file("counts.xlsx");
    write_xlsx(counts, {{"Data", {{"ID", "Qty"}, {1.0, 5.0}, {2.0, 6.0}, {3.0, "many"}, {4.0, 7.0}}}});
    // The value check finds the text before the table is made.
    const process_result checked =
        convert({"--names", "--field", "2:qty:INT", "--table", "counts", counts});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err.rfind(counts + ", sheet \"Data\", cell B4: \"many\" is not a number", 0),
              0u)
        << checked.err;
    EXPECT_NE(checked.err.find(": nothing was sent: 1 problem"), std::string::npos) << checked.err;
    EXPECT_EQ(db->query("SHOW TABLES"), rows{});

    // Without it, the server's default strict mode refuses a text in an INT column.
    const process_result r =
        convert({"--names", "--no-check", "--field", "2:qty:INT", "--table", "counts", counts});
    EXPECT_EQ(r.status, 1);
    // The sheet's row, not the server's "row 1"; then what the run left.
    EXPECT_EQ(r.err.rfind(counts + ", sheet \"Data\", row 4: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("many"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n2 of 4 rows are in table `counts` on " + server().host + ":" +
                                std::to_string(server().port) + "/" + db->name() + "\n"))
        << r.err;
    EXPECT_EQ(db->query("SELECT id, qty FROM counts ORDER BY id"), (rows{{"1", "5"}, {"2", "6"}}));

    // Ten rows to a statement, into MyISAM (which keeps the rows of the statement before the
    // refused one) and InnoDB (which takes the statement back, and commits the rows sent again
    // alone): the row at fault is named, and the table keeps the rows before it.
    for (const std::string engine : {"myisam", "innodb"}) {
        const std::string table = "counts_" + engine;
        const process_result several =
            convert({"--names", "--no-check", "--field", "2:qty:INT", "--table", table,
                     "--engine", engine, "--rows-per-insert", "10", counts});
        EXPECT_EQ(several.status, 1);
        EXPECT_EQ(several.err.rfind(counts + ", sheet \"Data\", row 4: ", 0), 0u) << several.err;
        EXPECT_NE(several.err.find("\n2 of 4 rows are in table `" + table + "`"),
                  std::string::npos)
            << several.err;
        EXPECT_EQ(db->query("SELECT COUNT(*) FROM " + table), (rows{{"2"}}));
    }

    // A refused first row: the count is of the sheet's four data rows.
    const std::string first = dir.file("first.xlsx");
    write_xlsx(first, {{"Data", {{"ID", "Qty"}, {1.0, "none"}, {2.0, 6.0}, {3.0, 7.0}, {4.0, 8.0}}}});
    const process_result at_first =
        convert({"--names", "--no-check", "--field", "2:qty:INT", "--table", "counts3", first});
    EXPECT_EQ(at_first.status, 1);
    EXPECT_NE(at_first.err.find("\n0 of 4 rows are in table `counts3`"), std::string::npos)
        << at_first.err;
    for (const char* per_insert : {"2", "10"}) {
        const process_result r2 = convert({"--names", "--no-check", "--field", "2:qty:INT", "--table",
                                           std::string("counts_") + per_insert,
                                           "--rows-per-insert", per_insert, first});
        EXPECT_NE(r2.err.find(" of 4 rows are in table"), std::string::npos) << r2.err;
    }
}

TEST_F(ConvertServer, AnExistingTableIsReplacedOrAppendedToAsAsked) {
    db->execute("CREATE TABLE orders (a INT, b INT, c INT)");
    process_result r = convert({"--names", "--table", "orders", "--if-exists", "append", book});
    EXPECT_EQ(r.status, 1);
    // By name: neither field names a column.
    EXPECT_NE(r.err.find("the fields 'id', 'name' name no column of the table"),
              std::string::npos) << r.err;

    r = convert({"--names", "--table", "orders", "--if-exists", "replace", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the table `orders` exists in " + db->name() +
                         ": it is dropped and made anew\n"),
              std::string::npos) << r.err;
    r = convert({"--names", "--table", "orders", "--if-exists", "append", "--rows-per-insert",
                 "1000", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT id, name FROM orders ORDER BY id + 0, name"),
              (rows{{"1", "O'Brien \\ Größe"}, {"1", "O'Brien \\ Größe"}, {"2.5", "x"}, {"2.5", "x"}}));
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

TEST_F(ConvertServer, CtrlCAtThePasswordPromptRestoresTheEchoAndExits130) {
    const interrupted_prompt r = interrupt_at_prompt(
        server_args({"--names", "--table", "orders", book}),
        "Password for " + server().user + "@" + server().host + ": ");
    EXPECT_FALSE(r.echo_during_prompt);
    EXPECT_TRUE(r.echo_after);
    EXPECT_EQ(r.result.status, 130) << r.result.out;
    EXPECT_NE(r.result.out.find(book + ": interrupted"), std::string::npos) << r.result.out;
    EXPECT_TRUE(db->query("SHOW TABLES").empty());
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

TEST_F(ConvertServer, ReachesTheServerByItsSocketOrByTheOptionFiles) {
    if (!server().socket.empty()) {
        const process_result r = run_convert(
            {"--socket", server().socket, "--user", server().user, "--database", db->name(),
             "--names", "--table", "by_socket", book},
            {{"TABROVIA_PASSWORD", server().password}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(" on " + db->name() + " on socket " + server().socket + " in "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(db->query("SELECT COUNT(*) FROM by_socket"), (rows{{"2"}}));
    }
    // The [client] group gives the server, the user and the password; no prompt is needed.
    std::ofstream(dir.file(".my.cnf")) << "[client]\nhost=" << server().host
                                       << "\nport=" << server().port << "\nuser=" << server().user
                                       << "\npassword=" << server().password << "\n";
    process_result r = run_convert({"--database", db->name(), "--names", "--table", "by_file", book},
                                   {{"HOME", dir.file("")}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM by_file"), (rows{{"2"}}));
    // TABROVIA_PASSWORD wins over the files.
    r = run_convert({"--database", db->name(), "--names", "--table", "by_env", book},
                    {{"HOME", dir.file("")}, {"TABROVIA_PASSWORD", "not-the-password"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Access denied"), std::string::npos) << r.err;
    // A port on the command line means TCP, even where the files name a socket.
    std::ofstream(dir.file(".my.cnf")) << "[client]\nsocket=/nonexistent/mysqld.sock\nuser="
                                       << server().user << "\npassword=" << server().password
                                       << "\n";
    r = run_convert({"--port", std::to_string(server().port), "--database", db->name(), "--names",
                     "--table", "by_port", book},
                    {{"HOME", dir.file("")}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM by_port"), (rows{{"2"}}));
}

// The mariadb client's way of naming the server: its letters and its option-file switches.
TEST_F(ConvertServer, TheMariadbClientsShortFormsAndOptionFilesReachTheServer) {
    const std::string login = "[client]\nhost=" + server().host + "\nport=" +
                              std::to_string(server().port) + "\nuser=" + server().user +
                              "\npassword=" + server().password + "\n";
    std::ofstream(dir.file("login.cnf")) << login;
    ::mkdir(dir.file("home").c_str(), 0700);
    std::ofstream(dir.file("home/.my.cnf")) << login;
    const std::string port = std::to_string(server().port);
    struct login_case {
        std::vector<std::string> args;
        bool home_login;  // whether HOME holds a .my.cnf that logs in
        bool reaches;
    };
    const std::vector<login_case> cases = {
        {{"--host", server().host, "-P", port, "-u", server().user, "-p" + server().password},
         false, true},
        {{"--host=" + server().host, "-P" + port, "-u" + server().user,
          "--password=" + server().password},
         false, true},
        {{"--defaults-file", dir.file("login.cnf")}, false, true},
        {{"--defaults-extra-file", dir.file("login.cnf")}, false, true},
        // The user's ~/.my.cnf logs in; --no-defaults leaves it unread.
        {{}, true, true},
        {{"--no-defaults", "--host", server().host, "-P", port}, true, false},
    };
    int n = 0;
    for (const login_case& c : cases) {
        const std::string table = "t" + std::to_string(++n);
        std::vector<std::string> args = c.args;
        for (const std::string& more : {"-D", db->name().c_str(), "--names", "--table",
                                        table.c_str(), book.c_str()})
            args.push_back(more);
        const process_result r =
            run_convert(args, {{"HOME", dir.file(c.home_login ? "home" : "")}});
        EXPECT_EQ(r.status, c.reaches ? 0 : 1) << table << "\n" << r.err;
        if (c.reaches) EXPECT_EQ(db->query("SELECT COUNT(*) FROM " + table), (rows{{"2"}}));
        if (!c.reaches) EXPECT_TRUE(db->query("SHOW TABLES LIKE '" + table + "'").empty());
    }
}

// The option files read as the mariadb client reads them: a comment after a value, database=
// standing for -D, the [mysql] group; a file named on the command line names the server, and
// TABROVIA_PASSWORD set but empty leaves the password to the files.
TEST_F(ConvertServer, TheOptionFilesAreReadAsTheClientReadsThem) {
    std::ofstream(dir.file("login.cnf"))
        << "[client]\nhost=" << server().host << "\nport=" << server().port
        << " # the test server's\nuser=" << server().user << "\npassword=" << server().password
        << " # secret\n[mysql]\ndatabase=" << db->name() << "\n";
    ::mkdir(dir.file("home").c_str(), 0700);
    std::ofstream(dir.file("home/.my.cnf")) << "[client]\npassword=" << server().password << "\n";
    struct file_case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
    };
    const std::vector<file_case> cases = {
        {{"--defaults-extra-file=" + dir.file("login.cnf")}, {}},
        {{"--defaults-file", dir.file("login.cnf")}, {}},
        {{"--host", server().host, "-P", std::to_string(server().port), "-u", server().user,
          "-D", db->name()},
         {{"TABROVIA_PASSWORD", ""}}},
    };
    int n = 0;
    for (const file_case& c : cases) {
        const std::string table = "from_files" + std::to_string(++n);
        std::vector<std::string> args = c.args;
        for (const std::string& more : {"--names", "--table", table.c_str(), book.c_str()})
            args.push_back(more);
        std::vector<std::pair<std::string, std::string>> env = c.env;
        env.emplace_back("HOME", dir.file("home"));
        const process_result r = run_convert(args, env);
        EXPECT_EQ(r.status, 0) << table << "\n" << r.err;
        EXPECT_EQ(db->query("SELECT COUNT(*) FROM " + table), (rows{{"2"}})) << table;
    }
}

TEST_F(ConvertServer, TlsAsTheSslModeAsks) {
    if (server().ssl_ca.empty()) GTEST_SKIP() << "the test server names no CA";
    process_result r = convert({"--ssl-mode", "verify_identity", "--ssl-ca", server().ssl_ca,
                                "--names", "--table", "verified", book});
    EXPECT_EQ(r.status, 0) << r.err;
    // The system's CAs did not sign the test server's certificate.
    r = convert({"--ssl-mode", "VERIFY_CA", "--names", "--table", "unverified", book});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("TLS/SSL error"), std::string::npos) << r.err;
}

// A server that offers no TLS is refused by each mode that requires it, before the login; an
// option file can't lower the mode.
TEST(ConvertTls, RequiredTlsRefusesAServerWithoutIt) {
    temp_dir home;
    std::ofstream(home.file(".my.cnf")) << "[client]\nssl-mode=DISABLED\nskip-ssl\n"
                                            "ssl-verify-server-cert=0\n";
    const std::string book = home.file("book.xlsx");
    write_xlsx(book, {{"Data", {{"ID"}, {1.0}}}});
    for (const char* mode : {"REQUIRED", "VERIFY_CA", "VERIFY_IDENTITY"}) {
        clear_text_switch_server fake;
        std::vector<std::string> args = {"--host", "127.0.0.1", "--port",
                                          std::to_string(fake.port()), "--user", "root",
                                          "--database", "d", "--ssl-mode", mode,
                                          "--enable-cleartext-plugin", book};
        if (std::string(mode) == "VERIFY_CA") args.insert(args.end(), {"--ssl-ca", book});
        const process_result r =
            run_convert(args, {{"TABROVIA_PASSWORD", "Clear-Secret-42"}, {"HOME", home.file("")}});
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_NE(r.err.find(std::string("--ssl-mode ") + mode), std::string::npos) << r.err;
        EXPECT_EQ(fake.login(), "") << mode;
        EXPECT_EQ(fake.after_switch().find("Clear-Secret-42"), std::string::npos) << mode;
    }
}

TEST_F(ConvertServer, AServerThatStopsAnsweringEndsTheRunWithinTheTimeout) {
    // Enough rows that their INSERTs, a thousand rows each, pass 64 KiB.
    const std::string numbers = numbered_book(20000);
    // The relay passes the login and the first statements, then neither sends nor closes.
    test::stalling_relay relay(server().host, server().port, 64 * 1024);
    const auto start = std::chrono::steady_clock::now();
    const process_result r = run_convert(
        relay_args(relay.port(), {"--ssl-mode", "DISABLED", "--timeout", "2", "--table", "stopped",
                                  numbers}),
        {{"TABROVIA_PASSWORD", server().password}});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(relay.stalled());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Lost connection"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" of 20,000 rows are in table `stopped`"), std::string::npos) << r.err;
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST_F(ConvertServer, AnInterruptFinishesTheBatchInFlightAndReportsTheTablesCount) {
    const std::string numbers = numbered_book(20000);
    // Each answer of the server comes late, and a statement holds one row, so that the run is
    // still going when interrupted.
    test::stalling_relay relay(server().host, server().port, SIZE_MAX, 40);
    const process_result r = run_convert(
        relay_args(relay.port(), {"--ssl-mode", "DISABLED", "--table", "interrupted",
                                  "--rows-per-insert", "1", numbers}),
        {{"TABROVIA_PASSWORD", server().password}}, "/dev/null", [&](int pid) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < until) {
                try {
                    if (db->query("SELECT COUNT(*) FROM interrupted").at(0).at(0) != "0") break;
                } catch (const std::exception&) {
                    // not made yet
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::kill(pid, SIGINT);
        });
    EXPECT_EQ(r.status, 130) << r.err;
    const std::string in_table = db->query("SELECT COUNT(*) FROM interrupted").at(0).at(0);
    EXPECT_NE(in_table, "20000");
    std::string grouped = in_table;
    if (grouped.size() > 3) grouped.insert(grouped.size() - 3, ",");
    EXPECT_NE(r.err.find(numbers + ": interrupted\n" + grouped + " of 20,000 rows are in table"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace tabrovia::test

namespace tabrovia::test {
namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The tables of the scratch database, work tables included.
rows tables_of(const scratch_database& db) { return db.query("SHOW TABLES"); }

// --atomic: a refused row, replace and append each leave the database as it was; a run that
// goes through leaves no work table behind.
TEST_F(ConvertServer, AtomicRunsLeaveTheDatabaseAsItWasOnFailure) {
    const std::string bad = dir.file("bad.xlsx");
    sheet_rows cells = {{"N"}};
    for (int r = 1; r <= 50; ++r) cells.push_back({double(r)});
    cells.push_back({"not a number"});
    for (int r = 52; r <= 60; ++r) cells.push_back({double(r)});
    write_xlsx(bad, {{"Data", cells}});
    // The server is to refuse the text mid-way: the check that would stop it first is off.
    const std::vector<std::string> as_int = {"--names", "--no-check", "--field", "1:N:INT",
                                             "--atomic", "--rows-per-insert", "7"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), as_int.begin(), as_int.end());
        more.push_back(bad);
        return convert(more);
    };

    // A new table: none is left.
    process_result r = with({"--table", "fresh"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nothing changed"), std::string::npos) << r.err;
    EXPECT_EQ(tables_of(*db), rows{});

    // Replace: the old table stays as it was.
    db->execute("CREATE TABLE kept (N INT) ENGINE=MyISAM");
    db->execute("INSERT INTO kept VALUES (7), (8)");
    r = with({"--table", "kept", "--if-exists", "replace"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(db->query("SELECT N FROM kept ORDER BY N"), (rows{{"7"}, {"8"}}));
    EXPECT_EQ(tables_of(*db), (rows{{"kept"}}));

    // Append: one transaction, rolled back; MyISAM has none and is refused before any row.
    db->execute("CREATE TABLE ledger (N INT) ENGINE=InnoDB");
    db->execute("INSERT INTO ledger VALUES (1)");
    r = with({"--table", "ledger", "--if-exists", "append"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM ledger"), (rows{{"1"}}));
    r = with({"--table", "kept", "--if-exists", "append"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("MyISAM"), std::string::npos) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM kept"), (rows{{"2"}}));

    // Once every row is in, the table is in place and no work table is left.
    const std::string good = dir.file("good.xlsx");
    sheet_rows numbers = {{"N"}};
    for (int n = 1; n <= 40; ++n) numbers.push_back({double(n)});
    write_xlsx(good, {{"Data", numbers}});
    r = convert({"--names", "--atomic", "--rows-per-insert", "7", "--table", "kept", "--if-exists",
                 "replace", good});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM kept"), (rows{{"40"}}));
    r = convert({"--names", "--atomic", "--table", "fresh", good});
    EXPECT_EQ(r.status, 0) << r.err;
    r = convert({"--names", "--atomic", "--table", "ledger", "--if-exists", "append", good});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM ledger"), (rows{{"41"}}));
    EXPECT_EQ(tables_of(*db), (rows{{"fresh"}, {"kept"}, {"ledger"}}));
}

// Between the converter and the server, something that takes one statement to a round trip:
// the first batch is refused as a whole, then every statement goes on its own, said once.
TEST_F(ConvertServer, OneStatementAtATimeWhereSeveralAreRefused) {
    const std::string numbers = numbered_book(500);
    test::stalling_relay relay(server().host, server().port, SIZE_MAX, 0, true);
    const process_result r = run_convert(
        relay_args(relay.port(), {"--ssl-mode", "DISABLED", "--table", "one_by_one", numbers}),
        {{"TABROVIA_PASSWORD", server().password}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.err, "one statement at a time"), 1u) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*), SUM(`column`) FROM one_by_one"), (rows{{"500", "125250"}}));
}

TEST_F(ConvertServer, AnInterruptedAtomicRunLeavesNoTable) {
    const std::string numbers = numbered_book(20000);
    test::stalling_relay relay(server().host, server().port, SIZE_MAX, 40);
    const process_result r = run_convert(
        relay_args(relay.port(), {"--ssl-mode", "DISABLED", "--atomic", "--table", "interrupted",
                                  numbers}),
        {{"TABROVIA_PASSWORD", server().password}}, "/dev/null", signal_when([&] {
            // The work table holds rows.
            return !db->query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                              "DATABASE() AND TABLE_NAME LIKE '~interrupted.work.%' AND "
                              "TABLE_ROWS > 0")
                        .empty();
        }, SIGINT));
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(r.err.find("nothing changed"), std::string::npos) << r.err;
    EXPECT_EQ(tables_of(*db), rows{});
}

}  // namespace
}  // namespace tabrovia::test
