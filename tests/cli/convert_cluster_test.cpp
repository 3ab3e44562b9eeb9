// tabrovia-convert into a 3-node Galera cluster on 127.0.0.1 (scripts/test-server.sh
// cluster-run): every node holds the same rows afterwards, and a cluster that requires keys
// refuses a run without one, leaving nothing. The tests skip without the cluster.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

using rows = std::vector<std::vector<std::string>>;

// The cluster's nodes from TABROVIA_TEST_CLUSTER_HOST, _PORTS, _USER and _PASSWORD.
std::vector<test_server> cluster_nodes() {
    const char* host = std::getenv("TABROVIA_TEST_CLUSTER_HOST");
    const char* ports = std::getenv("TABROVIA_TEST_CLUSTER_PORTS");
    const char* user = std::getenv("TABROVIA_TEST_CLUSTER_USER");
    const char* password = std::getenv("TABROVIA_TEST_CLUSTER_PASSWORD");
    std::vector<test_server> nodes;
    if (!host || !ports || !user || !password) return nodes;
    std::stringstream list(ports);
    for (std::string port; std::getline(list, port, ',');)
        nodes.push_back(test_server{host, std::atoi(port.c_str()), user, password, "", ""});
    return nodes;
}

class ConvertCluster : public ::testing::Test {
protected:
    void SetUp() override {
        nodes = cluster_nodes();
        if (nodes.size() < 3)
            GTEST_SKIP() << "no Galera cluster: TABROVIA_TEST_CLUSTER_* are unset (make test "
                            "runs scripts/test-server.sh cluster-run)";
        db.emplace(nodes[0]);
        book = dir.file("orders.xlsx");
        sheet_rows cells = {{"Code", "Amount", "Note"}};
        for (int r = 1; r <= 300; ++r)
            cells.push_back({"C" + std::to_string(r), r * 1.25, "note " + std::to_string(r)});
        write_xlsx(book, {{"Data", cells}});
    }

    process_result convert(const test_server& node, std::vector<std::string> more) const {
        std::vector<std::string> args = {"--host", node.host, "--port", std::to_string(node.port),
                                         "--user", node.user, "--database", db->name()};
        args.insert(args.end(), more.begin(), more.end());
        return run_convert(args, {{"TABROVIA_PASSWORD", node.password}, {"LC_ALL", "C"}});
    }

    void expect_same_rows_everywhere(const std::string& table, const std::string& count) const {
        for (const test_server& node : nodes) {
            std::string got;
            // A node applies the others' writes a moment later.
            for (int tries = 0; tries < 100; ++tries) {
                got = query_database(node, db->name(), "SELECT COUNT(*) FROM `" + table + "`")
                          .at(0)
                          .at(0);
                if (got == count) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_EQ(got, count) << "node on port " << node.port;
        }
        std::vector<std::string> sums;
        for (const test_server& node : nodes)
            sums.push_back(query_database(node, db->name(), "CHECKSUM TABLE `" + table + "`")
                               .at(0)
                               .at(1));
        EXPECT_EQ(sums[0], sums[1]);
        EXPECT_EQ(sums[0], sums[2]);
    }

    std::vector<test_server> nodes;
    temp_dir dir;
    std::string book;
    std::optional<scratch_database> db;
};

TEST_F(ConvertCluster, EveryNodeGetsTheRows) {
    process_result r = convert(nodes[0], {"--names", "--table", "plain", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("node of a Galera cluster: the table is InnoDB"), std::string::npos)
        << r.err;
    expect_same_rows_everywhere("plain", "300");

    r = convert(nodes[1], {"--names", "--id-column", "row_id", "--table", "numbered", book});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_same_rows_everywhere("numbered", "300");

    r = convert(nodes[2], {"--names", "--primary-key", "Code", "--rows-per-insert", "50",
                           "--table", "keyed", book});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_same_rows_everywhere("keyed", "300");

    // MyISAM asked for is refused before anything is sent.
    r = convert(nodes[0], {"--names", "--engine", "MyISAM", "--table", "myisam", book});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Galera"), std::string::npos) << r.err;
    EXPECT_EQ(query_database(nodes[0], db->name(), "SHOW TABLES LIKE 'myisam'"), rows{});
}

TEST_F(ConvertCluster, AScriptLoadedOnAnotherNodeReachesEveryNode) {
    const std::string script = dir.file("orders.sql");
    const process_result r = run_convert({"--names", "--engine", "InnoDB", "--id-column", "row_id",
                                          "--table", "loaded", "-o", script, book},
                                         {{"LC_ALL", "C"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const test_server& node = nodes[1];
    const std::string load = "mariadb --no-defaults --skip-ssl -h " + node.host + " -P " +
                             std::to_string(node.port) + " -u " + node.user + " -p" +
                             node.password + " " + db->name() + " < " + script;
    ASSERT_EQ(std::system(load.c_str()), 0);
    expect_same_rows_everywhere("loaded", "300");
}

TEST_F(ConvertCluster, ARequiredKeyRefusesARunWithoutOneLeavingNothing) {
    const std::string before =
        query_database(nodes[0], "", "SELECT @@GLOBAL.wsrep_mode").at(0).at(0);
    db->execute("SET GLOBAL wsrep_mode = 'STRICT_REPLICATION,REQUIRED_PRIMARY_KEY'");
    const process_result r = convert(nodes[0], {"--names", "--table", "keyless", book});
    db->execute("SET GLOBAL wsrep_mode = '" + before + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("primary key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--primary-key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--id-column"), std::string::npos) << r.err;
    for (const test_server& node : nodes)
        EXPECT_EQ(query_database(node, db->name(), "SHOW TABLES"), rows{});
}

// Several sheets all or nothing: a failure on the second sheet leaves both tables as they were
// on every node; a run that goes through swaps both in on every node.
TEST_F(ConvertCluster, AtomicSheetsAreAllOrNothingOnEveryNode) {
    const std::string months = dir.file("months.xlsx");
    write_xlsx(months, {{"Jan", {{"note"}, {"new"}}}, {"Feb", {{"note"}, {std::string(300, 'x')}}}});
    for (const std::string table : {"jan", "feb"}) {
        db->execute("CREATE TABLE " + table + " (id INT PRIMARY KEY, note VARCHAR(255)) "
                    "ENGINE=InnoDB");
        db->execute("INSERT INTO " + table + " VALUES (1, 'old'), (2, 'older')");
    }
    process_result r = convert(nodes[0], {"--names", "--all-sheets", "--atomic", "--if-exists",
                                          "replace", "--id-column", "id", "--no-check", months});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nothing changed: tables `jan`, `feb`"), std::string::npos) << r.err;
    expect_same_rows_everywhere("jan", "2");
    expect_same_rows_everywhere("feb", "2");

    write_xlsx(months, {{"Jan", {{"note"}, {"new"}}}, {"Feb", {{"note"}, {"a"}, {"b"}, {"c"}}}});
    r = convert(nodes[1], {"--names", "--all-sheets", "--atomic", "--if-exists", "replace",
                           "--id-column", "id", months});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_same_rows_everywhere("jan", "1");
    expect_same_rows_everywhere("feb", "3");
    // No work table nor replaced table is left (on the node that ran it: the others drop them
    // a moment later).
    EXPECT_EQ(query_database(nodes[1], db->name(), "SHOW TABLES"), (rows{{"feb"}, {"jan"}}));
}

// Kept in step by key across sheets, all or nothing: the one transaction that brings both
// tables in step reaches every node, or, refused on the second table, changes neither.
TEST_F(ConvertCluster, AtomicUpsertOfSeveralSheetsReachesEveryNodeOrNone) {
    for (const std::string table : {"jan", "feb"}) {
        db->execute("CREATE TABLE " + table +
                    " (id INT PRIMARY KEY, note VARCHAR(255), "
                    "CONSTRAINT no_bad_" +
                    table + " CHECK (note <> 'bad')) ENGINE=InnoDB");
        db->execute("INSERT INTO " + table + " VALUES (1, 'old')");
    }
    const std::string months = dir.file("months.xlsx");
    write_xlsx(months, {{"Jan", {{"id", "note"}, {1.0, "new"}, {2.0, "add"}}},
                        {"Feb", {{"id", "note"}, {1.0, "bad"}}}});
    const std::vector<std::string> run = {"--names",     "--all-sheets", "--atomic",
                                          "--if-exists", "upsert",       months};
    process_result r = convert(nodes[0], run);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nothing changed: tables `jan`, `feb`"), std::string::npos) << r.err;
    expect_same_rows_everywhere("jan", "1");

    write_xlsx(months, {{"Jan", {{"id", "note"}, {1.0, "new"}, {2.0, "add"}}},
                        {"Feb", {{"id", "note"}, {1.0, "new"}, {3.0, "add"}}}});
    r = convert(nodes[1], run);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_same_rows_everywhere("jan", "2");
    expect_same_rows_everywhere("feb", "2");
    for (const test_server& node : nodes)
        EXPECT_EQ(query_database(node, db->name(), "SELECT note FROM feb WHERE id = 1"),
                  (rows{{"new"}}));
}

// A cluster that caps a write set's rows: the rows go in chunks well under the cap, by LOAD
// DATA and by INSERTs alike, where one transaction of them would be refused; an all-or-nothing
// append, one transaction, is refused before any row.
TEST_F(ConvertCluster, ChunksStayUnderTheClustersWriteSetLimit) {
    const std::string before =
        query_database(nodes[0], "", "SELECT @@GLOBAL.wsrep_max_ws_rows").at(0).at(0);
    db->execute("SET GLOBAL wsrep_max_ws_rows = 100");
    for (const char* way : {"auto", "insert"}) {
        const std::string table = std::string("capped_") + (way[0] == 'a' ? "auto" : "insert");
        const process_result r =
            convert(nodes[0], {"--names", "--load-method", way, "--table", table, book});
        EXPECT_EQ(r.status, 0) << way << ": " << r.err;
        expect_same_rows_everywhere(table, "300");
    }
    const process_result atomic = convert(
        nodes[0], {"--names", "--atomic", "--if-exists", "append", "--table", "capped_auto", book});
    // Over several tables the one transaction takes every sheet's rows: refused before any.
    sheet_rows sixty = {{"n"}};
    for (int n = 1; n <= 60; ++n) sixty.push_back({double(n)});
    const std::string months = dir.file("months.xlsx");
    write_xlsx(months, {{"Jan", sixty}, {"Feb", sixty}});
    for (const std::string table : {"jan", "feb"})
        db->execute("CREATE TABLE " + table + " (n INT) ENGINE=InnoDB");
    const process_result joint = convert(nodes[0], {"--names", "--all-sheets", "--atomic",
                                                    "--if-exists", "truncate", months});
    db->execute("SET GLOBAL wsrep_max_ws_rows = " + before);
    EXPECT_EQ(joint.status, 1);
    EXPECT_NE(joint.err.find("every table in one transaction: "), std::string::npos) << joint.err;
    EXPECT_NE(joint.err.find("wsrep_max_ws_rows"), std::string::npos) << joint.err;
    EXPECT_EQ(atomic.status, 1);
    EXPECT_NE(atomic.err.find("wsrep_max_ws_rows"), std::string::npos) << atomic.err;
    expect_same_rows_everywhere("capped_auto", "300");
}

// Rows appended into a table the cluster does not replicate would stay on one node: refused
// before anything is sent. Kept in step by key through a temporary work table, an InnoDB
// table's rows reach every node.
TEST_F(ConvertCluster, ATableThatIsThereGetsRowsOnEveryNodeOrNone) {
    db->execute("CREATE TABLE local_only (code VARCHAR(10), amount DOUBLE, note TEXT) ENGINE=MyISAM");
    process_result r = convert(nodes[0], {"--names", "--table", "local_only", "--if-exists",
                                          "append", book});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ENGINE=InnoDB"), std::string::npos) << r.err;
    EXPECT_EQ(query_database(nodes[0], db->name(), "SELECT COUNT(*) FROM local_only"),
              (rows{{"0"}}));

    db->execute("CREATE TABLE kept (code VARCHAR(10) PRIMARY KEY, amount DOUBLE, note TEXT) "
                "ENGINE=InnoDB");
    db->execute("INSERT INTO kept VALUES ('C1', 0, 'old'), ('X9', 9, 'other')");
    r = convert(nodes[1], {"--names", "--table", "kept", "--if-exists", "upsert", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("300 rows: 1 updated, 299 inserted, 0 unchanged"), std::string::npos)
        << r.err;
    expect_same_rows_everywhere("kept", "301");
}

}  // namespace
}  // namespace tabrovia::test
