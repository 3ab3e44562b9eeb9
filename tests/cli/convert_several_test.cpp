// tabrovia-convert over several sheets and several workbooks in one run: a table each, or all
// into one table with --into, the column of --source-column, and --atomic all or nothing
// across the tables, through its process.

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>

#include "loopback_servers.h"
#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

using rows = std::vector<std::vector<std::string>>;

const std::vector<std::pair<std::string, std::string>> c_locale = {{"LC_ALL", "C"}};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A month's orders as a sheet "Orders": a header, then one row a day given.
sheet_rows orders(const std::vector<std::pair<double, std::string>>& days) {
    sheet_rows cells = {{"day", "note"}};
    for (const auto& [day, note] : days) cells.push_back({day, note});
    return cells;
}

const std::string too_long(300, 'x');  // beyond VARCHAR(255): the server refuses it

class ConvertSeveral : public ::testing::Test {
protected:
    std::string book(const std::string& name, const std::vector<named_sheet>& sheets) const {
        const std::string path = dir.file(name);
        write_xlsx(path, sheets);
        return path;
    }
    temp_dir dir;
};

// The script keeps the work tables apart until one RENAME TABLE swaps them all in: a load that
// stops before it has changed no table.
TEST_F(ConvertSeveral, AnAtomicScriptOfSeveralSheetsSwapsThemAllInOneRename) {
    const std::string months = book("months.xlsx", {{"Jan", orders({{1, "a"}})},
                                                    {"Empty", {}},
                                                    {"Feb", orders({{2, "b"}, {3, "c"}})}});
    const process_result r = run_convert(
        {"--names", "--all-sheets", "--atomic", "--if-exists", "replace", "-o", "-", months},
        c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& script = r.out;
    EXPECT_EQ(count_of(script, "RENAME TABLE"), 1u) << script;
    const std::size_t rename = script.find("RENAME TABLE `jan` TO `~jan.old.");
    ASSERT_NE(rename, std::string::npos) << script;
    EXPECT_NE(script.find(" TO `jan`, `feb` TO `~feb.old.", rename), std::string::npos) << script;
    EXPECT_NE(script.find(" TO `feb`;", rename), std::string::npos) << script;
    // Before the swap only the work tables and the stand-ins are touched; after it the old
    // tables are dropped.
    const std::string before = script.substr(0, rename);
    EXPECT_EQ(count_of(before, "insert into `~jan.work."), 1u) << script;
    EXPECT_EQ(count_of(before, "insert into `~feb.work."), 2u) << script;
    EXPECT_EQ(count_of(before, "`jan`"), 1u) << "the stand-in only: " << before;
    EXPECT_EQ(count_of(before, "`feb`"), 1u) << "the stand-in only: " << before;
    EXPECT_EQ(count_of(script.substr(rename), "DROP TABLE `~"), 2u) << script;
    EXPECT_NE(r.err.find("1 row of table `jan` into standard output"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 rows of table `feb` into standard output"), std::string::npos)
        << r.err;

    // Appended rows go in one transaction over every table.
    const process_result appended = run_convert(
        {"--names", "--all-sheets", "--atomic", "--if-exists", "append", "-o", "-", months},
        c_locale);
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(count_of(appended.out, "START TRANSACTION;"), 1u) << appended.out;
    EXPECT_EQ(count_of(appended.out, "COMMIT;"), 1u) << appended.out;
    EXPECT_LT(appended.out.find("insert into `feb`"), appended.out.find("COMMIT;"));
}

// The values of every workbook are held before the script is made; sheets for one table must
// have its columns.
TEST_F(ConvertSeveral, EveryWorkbookIsCheckedBeforeTheScriptIsMade) {
    const std::string jan = book("jan.xlsx", {{"Orders", orders({{1, "a"}})}});
    const std::string feb = book("feb.xlsx", {{"Orders", orders({{2, too_long}})}});
    const std::string moved = book("moved.xlsx", {{"Orders", {{"note", "day"}, {"b", 2.0}}}});
    const std::string out = dir.file("out.sql");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{jan, feb}, "feb.xlsx, sheet \"Orders\", cell B2: 300 characters"},
        {{"--into", "orders", jan, feb}, "feb.xlsx, sheet \"Orders\", cell B2: 300 characters"},
        {{"--into", "orders", jan, moved},
         "sheet \"Orders\" has the columns (note, day) where table `orders` takes (day, note) "
         "from sheet \"Orders\" of " + jan},
        {{"--all-sheets", jan, moved}, "both give the table name `orders`; put them into one "
                                       "table with --into TABLE"},
        {{jan, book("2024.xlsx", {{"Orders", orders({{1, "a"}})}})},
         "workbook \"" + dir.file("2024.xlsx") + "\" gives no valid table name"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--names", "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const process_result r = run_convert(args, c_locale);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(out)) << c.message;
    }
}

// --detect-types proposes the table's types from every workbook that fills it: a later month's
// fraction and long note widen the first month's INT and VARCHAR.
TEST_F(ConvertSeveral, DetectedTypesTakeEveryWorkbookIntoTheTable) {
    const std::string jan = book("jan.xlsx", {{"Orders", orders({{1, "a"}})}});
    const std::string feb = book("feb.xlsx", {{"Orders", orders({{2.5, too_long}})}});
    const process_result r =
        run_convert({"--names", "--into", "orders", "--detect-types", "-o", "-", jan, feb},
                    c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("CREATE TABLE `orders` (   `day`  DOUBLE  ,  `note`  TEXT  )"),
              std::string::npos)
        << r.out;
}

// The source column follows the range and the rows: a row without data stays out, and the
// column's name is the one given, with --names or without.
TEST_F(ConvertSeveral, TheSourceColumnNamesTheWorkbookAndSheetOfEachRow) {
    const std::string path =
        book("jan 2026.xlsx", {{"Data", {{"title"}, {blank{}, "a", 1.0}, {}, {blank{}, "b", 2.0}}}});
    const process_result r = run_convert(
        {"--source-column", "Came From", "--range", "B2:C4", "--table", "t", "-o", "-", path},
        c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("CREATE TABLE `t` (   `column`  VARCHAR(255)  ,  `column_1`  "
                         "VARCHAR(255)  ,  `came_from`  VARCHAR(255)  )"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("insert into `t` values('a','1','[jan 2026.xlsx]Data' );"
                         "insert into `t` values('b','2','[jan 2026.xlsx]Data' );"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_of(r.out, "insert into"), 2u) << r.out;
}

class ConvertSeveralToServer : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
    }

    process_result convert(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--host", server().host, "--port",
                                         std::to_string(server().port), "--user", server().user,
                                         "--database", db->name(), "--names"};
        args.insert(args.end(), more.begin(), more.end());
        return run_convert(args, {{"TABROVIA_PASSWORD", server().password}, {"LC_ALL", "C"}});
    }
    std::string book(const std::string& name, const std::vector<named_sheet>& sheets) const {
        const std::string path = dir.file(name);
        write_xlsx(path, sheets);
        return path;
    }
    rows checksum(const std::string& table) const {
        return db->query("CHECKSUM TABLE `" + table + "`");
    }

    temp_dir dir;
    std::optional<scratch_database> db;
};

// A failure on the second sheet leaves the first sheet's table as it was, whichever way the
// tables are made; the message names every table left so.
TEST_F(ConvertSeveralToServer, AtomicSheetsChangeNoTableWhenOneFails) {
    const std::string months =
        book("months.xlsx", {{"Jan", orders({{1, "new"}})}, {"Feb", orders({{2, too_long}})}});
    // The server is to refuse the text: the check that would stop it first is off.
    const std::vector<std::string> run = {"--all-sheets", "--atomic", "--no-check", months};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), run.begin(), run.end());
        return convert(more);
    };

    // New tables: none is made.
    process_result r = with({});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(db->query("SHOW TABLES"), rows{});
    EXPECT_NE(r.err.find("nothing changed: tables `jan`, `feb` on "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" are as they were"), std::string::npos) << r.err;

    // Replaced tables, MyISAM and InnoDB: both stay as they were, no work table is left.
    db->execute("CREATE TABLE jan (day INT, note VARCHAR(255)) ENGINE=MyISAM");
    db->execute("INSERT INTO jan VALUES (1, 'old')");
    db->execute("CREATE TABLE feb (day INT, note VARCHAR(255)) ENGINE=InnoDB");
    db->execute("INSERT INTO feb VALUES (2, 'old')");
    const rows jan_before = checksum("jan"), feb_before = checksum("feb");
    r = with({"--if-exists", "replace"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(checksum("jan"), jan_before);
    EXPECT_EQ(checksum("feb"), feb_before);
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"feb"}, {"jan"}}));

    // Appended rows: one transaction over both tables, rolled back; a MyISAM table among them
    // is refused before any row.
    db->execute("ALTER TABLE jan ENGINE=InnoDB");
    const rows jan_innodb = checksum("jan");
    r = with({"--if-exists", "append"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(checksum("jan"), jan_innodb);
    EXPECT_EQ(checksum("feb"), feb_before);
    db->execute("ALTER TABLE feb ENGINE=MyISAM");
    r = with({"--if-exists", "append"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The table `feb` is MyISAM"), std::string::npos) << r.err;
    EXPECT_EQ(checksum("jan"), jan_innodb);

    // Once every sheet's rows are in, both tables are replaced together.
    const std::string good =
        book("good.xlsx", {{"Jan", orders({{1, "new"}})}, {"Feb", orders({{2, "new"}, {3, "z"}})}});
    r = convert({"--all-sheets", "--atomic", "--if-exists", "replace", good});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT * FROM jan"), (rows{{"1", "new"}}));
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM feb"), (rows{{"2"}}));
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"feb"}, {"jan"}}));
    EXPECT_NE(r.err.find("2 rows into table `feb` on "), std::string::npos) << r.err;
}

// Emptying and keeping in step by key across sheets are all or nothing too: a table the second
// sheet's rows can't go into (a CHECK the value check does not know) leaves both tables as
// they were, the first one's statement taken back with the second's.
TEST_F(ConvertSeveralToServer, AtomicTruncateAndKeyedModesAcrossSheetsAreAllOrNothing) {
    const auto fresh = [&] {
        db->execute("DROP TABLE IF EXISTS jan, feb");
        db->execute("CREATE TABLE jan (day INT PRIMARY KEY, note VARCHAR(255)) ENGINE=InnoDB");
        db->execute("INSERT INTO jan VALUES (1, 'old'), (9, 'kept')");
        db->execute("CREATE TABLE feb (day INT PRIMARY KEY, note VARCHAR(255), CONSTRAINT "
                    "no_bad CHECK (note <> 'bad')) ENGINE=InnoDB");
        db->execute("INSERT INTO feb VALUES (2, 'old')");
    };
    const std::string bad = book("bad.xlsx", {{"Jan", orders({{1, "new"}, {5, "add"}})},
                                              {"Feb", orders({{2, "bad"}, {3, "bad"}})}});
    for (const char* mode : {"truncate", "upsert", "update", "insert-new"}) {
        fresh();
        const rows jan_before = checksum("jan"), feb_before = checksum("feb");
        const process_result r = convert({"--all-sheets", "--atomic", "--if-exists", mode, bad});
        EXPECT_EQ(r.status, 1) << mode << "\n" << r.err;
        EXPECT_NE(r.err.find("nothing changed: tables `jan`, `feb` on "), std::string::npos)
            << mode << "\n"
            << r.err;
        EXPECT_EQ(checksum("jan"), jan_before) << mode;
        EXPECT_EQ(checksum("feb"), feb_before) << mode;
    }

    // Once every sheet's rows are in, each table changes, as its closing line counts.
    const std::string good = book("good.xlsx", {{"Jan", orders({{1, "new"}, {5, "add"}})},
                                                {"Feb", orders({{2, "new"}})}});
    struct mode_case {
        const char* mode;
        const char* jan_line;
        rows jan;
    };
    const mode_case cases[] = {
        {"truncate", "2 rows into table `jan` on ", {{"1", "new"}, {"5", "add"}}},
        {"upsert",
         "2 rows: 1 updated, 1 inserted, 0 unchanged in table `jan`",
         {{"1", "new"}, {"5", "add"}, {"9", "kept"}}},
        {"update",
         "2 rows: 1 updated, 0 unchanged, 1 not in the table in table `jan`",
         {{"1", "new"}, {"9", "kept"}}},
        {"insert-new",
         "2 rows: 1 inserted, 1 unchanged in table `jan`",
         {{"1", "old"}, {"5", "add"}, {"9", "kept"}}},
    };
    for (const mode_case& c : cases) {
        fresh();
        const process_result r = convert({"--all-sheets", "--atomic", "--if-exists", c.mode, good});
        ASSERT_EQ(r.status, 0) << c.mode << "\n" << r.err;
        EXPECT_NE(r.err.find(c.jan_line), std::string::npos) << c.mode << "\n" << r.err;
        EXPECT_EQ(db->query("SELECT * FROM jan ORDER BY day"), c.jan) << c.mode;
        EXPECT_EQ(db->query("SELECT note FROM feb WHERE day = 2"),
                  (rows{{std::string(c.mode) == "insert-new" ? "old" : "new"}}))
            << c.mode;
        EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"feb"}, {"jan"}})) << c.mode;
    }

    // A script does the same once loaded: every work table first, then one transaction.
    fresh();
    const std::string script = dir.file("months.SQL");
    const process_result made = run_convert(
        {"--names", "--all-sheets", "--atomic", "--if-exists", "upsert", "--key", "day", "-o",
         script, good},
        c_locale);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(load_with_client(server(), db->name(), script), 0);
    EXPECT_EQ(db->query("SELECT * FROM jan ORDER BY day"), cases[1].jan);
    EXPECT_EQ(db->query("SELECT note FROM feb WHERE day = 2"), (rows{{"new"}}));

    // A table that is not there can't be emptied within the one transaction.
    db->execute("DROP TABLE feb");
    const process_result r = convert({"--all-sheets", "--atomic", "--if-exists", "upsert", good});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("there is no table `feb` to keep in step"), std::string::npos) << r.err;
}

TEST_F(ConvertSeveralToServer, SeveralWorkbooksGiveATableEachNamedFromTheFile) {
    const std::string jan = book("orders-jan.xlsx", {{"Orders", orders({{1, "a"}})}});
    const std::string feb = book("orders-feb.xlsx", {{"Orders", orders({{2, "b"}, {3, "c"}})}});
    const process_result r = convert({jan, feb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"orders_feb"}, {"orders_jan"}}));
    EXPECT_EQ(db->query("SELECT * FROM orders_feb ORDER BY day"), (rows{{"2", "b"}, {"3", "c"}}));
    // An existing one is found before any table is made.
    db->execute("DROP TABLE orders_jan");
    const process_result again = convert({jan, feb});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_NE(again.err.find("The table \"orders_feb\" is already exists"), std::string::npos)
        << again.err;
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"orders_feb"}}));
}

// Monthly workbooks into one table, each row telling its month; appended again, and all or
// nothing when a later month fails.
TEST_F(ConvertSeveralToServer, IntoGathersEveryWorkbookIntoOneTable) {
    const std::string jan = book("jan.xlsx", {{"Orders", orders({{1, "a"}})}});
    const std::string feb = book("feb.xlsx", {{"Orders", orders({{2, "b"}, {3, "O'Brien"}})}});
    const std::string empty = book("mar.xlsx", {{"Orders", orders({})}});
    process_result r =
        convert({"--into", "orders", "--source-column", "source", "--detect-types", empty, jan, feb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("mar.xlsx: sheet \"Orders\" holds no data"), std::string::npos) << r.err;
    const rows gathered = {{"1", "a", "[jan.xlsx]Orders"},
                           {"2", "b", "[feb.xlsx]Orders"},
                           {"3", "O'Brien", "[feb.xlsx]Orders"}};
    EXPECT_EQ(db->query("SELECT * FROM orders ORDER BY day"), gathered);
    EXPECT_EQ(db->query("SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE "
                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'orders' ORDER BY "
                        "ORDINAL_POSITION"),
              (rows{{"day", "int(11)"}, {"note", "varchar(255)"}, {"source", "varchar(255)"}}));

    // A later month that the server refuses leaves the table as it was.
    db->execute("ALTER TABLE orders ENGINE=InnoDB");
    const rows before = checksum("orders");
    const std::string bad = book("apr.xlsx", {{"Orders", orders({{4, too_long}})}});
    r = convert({"--into", "orders", "--source-column", "source", "--if-exists", "append",
                 "--atomic", "--no-check", jan, bad});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(checksum("orders"), before);
    EXPECT_NE(r.err.find("nothing changed: table `orders` on "), std::string::npos) << r.err;

    // Replaced by the months given, all or nothing.
    r = convert({"--into", "orders", "--if-exists", "replace", "--atomic", jan, feb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"3"}}));
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"orders"}}));

    // Kept in step by key from every month at once: one closing line for the table; a key two
    // months give is refused, and the table stays as it was.
    db->execute("ALTER TABLE orders ADD PRIMARY KEY (day), ENGINE=InnoDB");
    const std::string jan_again = book("jan2.xlsx", {{"Orders", orders({{1, "A"}})}});
    r = convert({"--into", "orders", "--if-exists", "upsert", "--atomic", jan_again, feb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("3 rows: 1 updated, 0 inserted, 2 unchanged in table `orders`"),
              std::string::npos)
        << r.err;
    const rows kept = checksum("orders");
    r = convert({"--into", "orders", "--if-exists", "upsert", "--atomic", jan, jan_again});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(checksum("orders"), kept);
    EXPECT_EQ(db->query("SELECT note FROM orders WHERE day = 1"), (rows{{"A"}}));
}

// A month that fails part-way says what the table holds of the whole run: the months before it
// are in, those after it are still to come.
TEST_F(ConvertSeveralToServer, AFailedIntoRunCountsTheRowsOfEveryWorkbook) {
    const std::string jan = book("jan.xlsx", {{"Orders", orders({{1, "a"}})}});
    const std::string feb = book("feb.xlsx", {{"Orders", orders({{2, "b"}, {3, too_long}})}});
    const std::string mar = book("mar.xlsx", {{"Orders", orders({{4, "c"}, {5, "d"}})}});
    const process_result r =
        convert({"--into", "orders", "--no-check", "--rows-per-insert", "1", jan, feb, mar});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(db->query("SELECT day FROM orders ORDER BY day"), (rows{{"1"}, {"2"}}));
    EXPECT_NE(r.err.find("2 of 5 rows are in table `orders` on "), std::string::npos) << r.err;
}

// Stopped while the second sheet's rows go in, through a relay that slows every round trip:
// the first sheet's work table, loaded already, is dropped with the second's.
TEST_F(ConvertSeveralToServer, AnInterruptedAtomicRunOfSeveralSheetsChangesNoTable) {
    sheet_rows many = {{"n"}};
    for (int n = 1; n <= 20000; ++n) many.push_back({double(n)});
    const std::string months = book("months.xlsx", {{"Jan", {{"n"}, {1.0}}}, {"Feb", many}});
    db->execute("CREATE TABLE jan (n VARCHAR(255))");
    db->execute("INSERT INTO jan VALUES ('old')");
    const rows before = checksum("jan");
    test::stalling_relay relay(server().host, server().port, SIZE_MAX, 40);
    const process_result r = run_convert(
        {"--host", "127.0.0.1", "--port", std::to_string(relay.port()), "--ssl-mode", "DISABLED",
         "--user", server().user, "--database", db->name(), "--names", "--all-sheets",
         "--atomic", "--if-exists", "replace", months},
        {{"TABROVIA_PASSWORD", server().password}}, "/dev/null", signal_when([&] {
            return !db->query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                              "DATABASE() AND TABLE_NAME LIKE '~feb.work.%' AND TABLE_ROWS > 0")
                        .empty();
        }, SIGINT));
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(r.err.find("nothing changed: tables `jan`, `feb` on "), std::string::npos) << r.err;
    EXPECT_EQ(checksum("jan"), before);
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"jan"}}));
}

}  // namespace
}  // namespace tabrovia::test
