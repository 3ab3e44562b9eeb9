// tabrovia-convert writing into tables that are there: columns by name, values held against
// the real columns, and the modes that empty a table or keep it in step with its sheet by key.
// Each mode's closing counts are held against what the table holds afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

using rows = std::vector<std::vector<std::string>>;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ConvertExisting : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
    }

    process_result convert(const std::vector<std::string>& more) const {
        return run_convert_on(server(), db->name(), more);
    }

    std::string book(const sheet_rows& cells) const {
        const std::string path = dir.file("book" + std::to_string(++books) + ".xlsx");
        write_xlsx(path, {{"Data", cells}});
        return path;
    }

    std::string checksum(const std::string& table) const {
        return db->query("CHECKSUM TABLE `" + table + "`").at(0).at(1);
    }

    temp_dir dir;
    mutable int books = 0;
    std::optional<scratch_database> db;
};

// Monthly sheets whose columns moved: each value goes into the column of its name, whatever
// the order and letter case, and every INSERT names its columns.
TEST_F(ConvertExisting, AppendsByNameWhateverTheOrder) {
    db->execute("CREATE TABLE ord (id INT, customer VARCHAR(40), order_date DATE, "
                "amount DECIMAL(10,2), paid TINYINT) ENGINE=InnoDB");
    const std::string moved = book({{"Customer", "ID", "Order Date", "Paid", "Amount"},
                                     {"Ada", 4.0, formatted{46000, "yyyy-mm-dd"}, true, 12.5}});
    const process_result r =
        convert({"--names", "--table", "ord", "--if-exists", "append", moved});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT id, customer, order_date, amount, paid FROM ord"),
              (rows{{"4", "Ada", "2025-12-09", "12.50", "1"}}));

    // --show-fields and --preview show where each sheet column goes.
    const std::string mapping = "customer\t-> `customer`\tvarchar(40)\nid\t-> `id`\tint(11)\n";
    for (const char* shown : {"--show-fields", "--preview"}) {
        const process_result s =
            convert({"--names", "--table", "ord", "--if-exists", "append", shown, moved});
        ASSERT_EQ(s.status, 0) << s.err;
        EXPECT_TRUE(s.out.starts_with(mapping)) << s.out;
    }
    // The preview's values take the forms of the columns they go into: a bare number under
    // DECIMAL, where the sheet's own field would be a quoted text.
    const process_result p =
        convert({"--names", "--table", "ord", "--if-exists", "append", "--preview", moved});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(holds(p.out, "decimal(10,2)") && holds(p.out, "tinyint(4)")) << p.out;
    EXPECT_TRUE(holds(p.out, "12.5") && !holds(p.out, "'12.5'")) << p.out;
}

// What does not fit is refused before anything is written, with the two lists side by side;
// --skip-field leaves the extra sheet column out.
TEST_F(ConvertExisting, RefusesFieldsThatFitNoColumnAndSkipsOnRequest) {
    db->execute("CREATE TABLE ord (id INT NOT NULL, customer VARCHAR(40), note TEXT) ENGINE=InnoDB");
    const std::string extra = book({{"ID", "Customer", "Region"}, {1.0, "Ada", "North"}});
    process_result r = convert({"--names", "--table", "ord", "--if-exists", "append", extra});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "'region' names no column")) << r.err;
    EXPECT_TRUE(holds(r.err, "\n  3. region") && holds(r.err, "-> (no such column)\n")) << r.err;
    EXPECT_TRUE(holds(r.err, "--skip-field N")) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM ord"), (rows{{"0"}}));

    r = convert({"--names", "--table", "ord", "--if-exists", "append", "--skip-field", "3", extra});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT id, customer, note FROM ord"), (rows{{"1", "Ada", "NULL"}}));

    // A column that must be filled and is not.
    const std::string no_id = book({{"Customer"}, {"Bo"}});
    r = convert({"--names", "--table", "ord", "--if-exists", "append", no_id});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "`id` needs a value")) << r.err;

    // By position, a count that differs shows the columns.
    r = convert({"--table", "ord", "--if-exists", "append", no_id});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "the sheet gives 1 field and the table takes 3")) << r.err;
    EXPECT_TRUE(holds(r.err, "1. column ('Customer') -> `id` int(11) NOT NULL")) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM ord"), (rows{{"1"}}));
}

// The values are held against the table's columns, by cell, before anything is sent.
TEST_F(ConvertExisting, HoldsValuesAgainstTheRealColumns) {
    db->execute("CREATE TABLE t (n INT, code VARCHAR(3), size ENUM('S','M','L') NOT NULL, "
                "qty INT NOT NULL DEFAULT 0) ENGINE=InnoDB");
    // An empty cell is '' in a text column, which no ENUM lists, and NULL in a number column,
    // which NOT NULL refuses even with a default.
    const std::string cells = book({{"N", "Code", "Size", "Qty"},
                                    {"four", "ABCD", "m", 1.0},
                                    {2.0, "AB", "XL", 1.0},
                                    {3.0, "A", blank{}, blank{}}});
    const process_result r = convert({"--names", "--table", "t", "--if-exists", "append", cells});
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* part : {"cell A2", "not a number", "cell B2", "cell C3", "'XL' is not a value",
                             "cell C4: '' is not a value", "cell D4: column `qty` takes no NULL"})
        EXPECT_TRUE(holds(r.err, part)) << part << "\n" << r.err;
    // "m" is the member M to the server: letter case aside.
    EXPECT_FALSE(holds(r.err, "'m'")) << r.err;
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM t"), (rows{{"0"}}));
}

// --atomic replace would leave what points at the old table behind: refused, naming it.
TEST_F(ConvertExisting, AtomicReplaceRefusesTablesWithTiesAndViews) {
    db->execute("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
    db->execute("CREATE TABLE child (pid INT, FOREIGN KEY fk_parent (pid) REFERENCES parent (id)) "
                "ENGINE=InnoDB");
    db->execute("CREATE TABLE logged (id INT) ENGINE=InnoDB");
    db->execute("CREATE TRIGGER logged_ins BEFORE INSERT ON logged FOR EACH ROW SET NEW.id = NEW.id");
    db->execute("CREATE VIEW shown AS SELECT id FROM logged");
    const std::string ids = book({{"id"}, {1.0}});
    for (const auto& [table, named] : {std::pair{"parent", "`child`"}, {"logged", "logged_ins"},
                                       {"shown", "is a view"}}) {
        const process_result r = convert(
            {"--names", "--table", table, "--if-exists", "replace", "--atomic", ids});
        EXPECT_EQ(r.status, 1) << table << "\n" << r.err;
        EXPECT_TRUE(holds(r.err, named)) << table << "\n" << r.err;
    }
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                        "DATABASE() AND TABLE_NAME LIKE '~%'"),
              (rows{{"0"}}));
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                        "EVENT_OBJECT_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE = 'logged'"),
              (rows{{"1"}}));
}

// truncate empties the table and keeps its definition and triggers; with --atomic the
// emptying is taken back with the rows after a failure.
TEST_F(ConvertExisting, TruncateKeepsTheTableAndItsTriggers) {
    db->execute("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), seen INT DEFAULT 0) "
                "ENGINE=InnoDB");
    db->execute("CREATE TRIGGER t_seen BEFORE INSERT ON t FOR EACH ROW SET NEW.seen = 1");
    db->execute("INSERT INTO t (id, name) VALUES (1, 'old'), (9, 'gone')");
    const std::string sheet = book({{"ID", "Name"}, {1.0, "new"}, {2.0, "two"}});
    process_result r = convert({"--names", "--table", "t", "--if-exists", "truncate", sheet});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(holds(r.err, "emptied first by TRUNCATE TABLE")) << r.err;
    EXPECT_EQ(db->query("SELECT id, name, seen FROM t ORDER BY id"),
              (rows{{"1", "new", "1"}, {"2", "two", "1"}}));

    const std::string before = checksum("t");
    const std::string twice = book({{"ID", "Name"}, {5.0, "a"}, {5.0, "b"}});
    r = convert({"--names", "--no-check", "--table", "t", "--if-exists", "truncate", "--atomic", twice});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(checksum("t"), before);
}

// Each keyed mode's counts are what the table holds afterwards; a key column of text compares
// as the server compares it (letter case aside).
TEST_F(ConvertExisting, KeyedModesCountWhatTheyDid) {
    const auto fresh = [&] {
        db->execute("DROP TABLE IF EXISTS orders");
        db->execute("CREATE TABLE orders (code VARCHAR(10) PRIMARY KEY, qty INT, note VARCHAR(20) "
                    "DEFAULT 'kept') ENGINE=InnoDB");
        db->execute("INSERT INTO orders (code, qty) VALUES ('a1', 1), ('b2', 2), ('c3', 3)");
    };
    // a1 changes, B2 is b2 unchanged, d4 is new.
    const std::string sheet = book({{"Code", "Qty"}, {"a1", 10.0}, {"B2", 2.0}, {"d4", 4.0}});
    struct mode_case {
        const char* mode;
        const char* counts;
        rows table;
    };
    const mode_case cases[] = {
        {"upsert", "3 rows: 1 updated, 1 inserted, 1 unchanged",
         {{"a1", "10"}, {"b2", "2"}, {"c3", "3"}, {"d4", "4"}}},
        {"update", "3 rows: 1 updated, 1 unchanged, 1 not in the table",
         {{"a1", "10"}, {"b2", "2"}, {"c3", "3"}}},
        {"insert-new", "3 rows: 1 inserted, 2 unchanged",
         {{"a1", "1"}, {"b2", "2"}, {"c3", "3"}, {"d4", "4"}}},
    };
    for (const mode_case& c : cases) {
        fresh();
        const process_result r = convert({"--names", "--table", "orders", "--if-exists", c.mode, sheet});
        ASSERT_EQ(r.status, 0) << c.mode << "\n" << r.err;
        EXPECT_TRUE(holds(r.err, c.counts)) << c.mode << "\n" << r.err;
        EXPECT_EQ(db->query("SELECT code, qty FROM orders ORDER BY code"), c.table) << c.mode;
        EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders WHERE note = 'kept'"),
                  (rows{{std::to_string(c.table.size())}}))
            << c.mode;

        // A script does the same by the --key given, once loaded by the stock client.
        fresh();
        const std::string script = dir.file(std::string(c.mode) + ".SQL");
        const process_result made = run_convert({"--names", "--table", "orders", "--if-exists", c.mode,
                                                 "--key", "CODE", "-o", script, sheet},
                                                {{"LC_ALL", "C"}});
        ASSERT_EQ(made.status, 0) << c.mode << "\n" << made.err;
        ASSERT_EQ(load_with_client(server(), db->name(), script), 0) << c.mode;
        EXPECT_EQ(db->query("SELECT code, qty FROM orders ORDER BY code"), c.table) << c.mode;
    }
    const process_result keyless = run_convert(
        {"--names", "--table", "orders", "--if-exists", "upsert", "-o", dir.file("k.SQL"), sheet});
    EXPECT_EQ(keyless.status, 2) << keyless.err;
}

// The keys an update finds no row for are listed in the order of the sheet's rows, the first
// 20 of them, the rest counted.
TEST_F(ConvertExisting, UpdateListsTheKeysNotFoundInSheetOrder) {
    db->execute("CREATE TABLE orders (code VARCHAR(10) PRIMARY KEY, qty INT) ENGINE=InnoDB");
    db->execute("INSERT INTO orders VALUES ('m', 1)");
    sheet_rows sheet = {{"Code", "Qty"}, {"m", 2.0}};
    // k25 down to k01: by value the list would begin with k01.
    for (int n = 25; n >= 1; --n) {
        char code[8];
        std::snprintf(code, sizeof code, "k%02d", n);
        sheet.push_back({std::string(code), double(n)});
    }
    const process_result r =
        convert({"--names", "--table", "orders", "--if-exists", "update", book(sheet)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(holds(r.err, "26 rows: 1 updated, 0 unchanged, 25 not in the table")) << r.err;
    EXPECT_TRUE(holds(r.err, "25 rows of the sheet found no row of the same key in the table, "
                             "so changed nothing: k25; k24; k23;"))
        << r.err;
    EXPECT_TRUE(holds(r.err, "; k07; k06; ...")) << r.err;
    EXPECT_FALSE(holds(r.err, "k05")) << r.err;
    EXPECT_EQ(db->query("SELECT * FROM orders"), (rows{{"m", "2"}}));
}

// A keyed run is refused before anything is sent for a repeated or missing key, and a failure
// on the server leaves the table as it was.
TEST_F(ConvertExisting, AFailedKeyedRunChangesNothing) {
    db->execute("CREATE TABLE orders (code VARCHAR(10) PRIMARY KEY, qty INT) ENGINE=InnoDB");
    db->execute("INSERT INTO orders VALUES ('a1', 1), ('b2', 2)");
    const std::string before = checksum("orders");
    const std::string repeated = book({{"Code", "Qty"}, {"a1", 5.0}, {"A1 ", 6.0}});
    process_result r = convert({"--names", "--table", "orders", "--if-exists", "upsert", repeated});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "repeats that of row 2")) << r.err;

    // Unchecked, the server refuses the too long code on the last row.
    const std::string late = book({{"Code", "Qty"}, {"a1", 5.0}, {"zz", 6.0}, {"far too long code", 1.0}});
    r = convert({"--names", "--no-check", "--table", "orders", "--if-exists", "upsert", late});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "nothing changed")) << r.err;
    EXPECT_EQ(checksum("orders"), before);

    // A --key that is no unique key, and MyISAM, are refused.
    r = convert({"--names", "--table", "orders", "--if-exists", "update", "--key", "qty", repeated});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "--key qty is not a unique key")) << r.err;
    db->execute("ALTER TABLE orders ENGINE=MyISAM");
    r = convert({"--names", "--table", "orders", "--if-exists", "upsert", book({{"Code"}, {"x"}})});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(holds(r.err, "ENGINE=InnoDB")) << r.err;
    EXPECT_EQ(checksum("orders"), before);
}

}  // namespace
}  // namespace tabrovia::test
