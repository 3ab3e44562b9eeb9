// tabrovia-convert writing the SQL script, through its process: the file's bytes, what goes
// to standard output and standard error, and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <filesystem>

#include "funcs/sql_dump_file.h"
#include "run_convert.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

// The byte-order mark and the session settings that begin every dump file.
const std::string head(dump_file_head);
// Numbers in the script follow the locale; the tests pin it.
const std::vector<std::pair<std::string, std::string>> c_locale = {{"LC_ALL", "C"}};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ConvertDump : public ::testing::Test {
protected:
    void SetUp() override {
        orders = dir.file("orders.xlsx");
        write_xlsx(orders, {{"Data",
                             {
                                 {"ID", "Customer Name", "Note"},
                                 {1.0, "O'Brien", "a\\b"},
                                 {},
                                 {2.5, "   ", true},
                                 {blank{}, blank{}, "x"},
                             }}});
    }
    temp_dir dir;
    std::string orders;
};

TEST_F(ConvertDump, WritesTheScriptByteForByte) {
    const std::string out = dir.file("out.sql");
    const process_result r =
        run_convert({"--names", "--table", "Orders 2026", "--prefix", "t ", "-o", out, orders},
                    c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Not a terminal: no progress bar, only the closing line.
    EXPECT_TRUE(r.err.starts_with("3 rows of table `orders_2026` into " + out + " in ")) << r.err;
    // Exactly the path given: no ".SQL" is added or changed.
    EXPECT_EQ(read_file(out),
              head +
                  " CREATE TABLE `orders_2026` (   `tid`  VARCHAR(255)  ,  `tcustomer_name`  "
                  "VARCHAR(255)  ,  `tnote`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT "
                  "CHARSET=utf8mb4;" +
                  R"(insert into `orders_2026` values('1','O\'Brien','a\\b' );)"
                  R"(insert into `orders_2026` values('2.5','   ','True' );)"
                  R"(insert into `orders_2026` values('','','x' );)");
}

// --engine and --id-column change the CREATE TABLE, and the INSERTs then name their columns.
TEST_F(ConvertDump, EngineAndIdColumn) {
    const std::string out = dir.file("out.sql");
    const process_result r = run_convert({"--names", "--table", "orders", "--engine", "InnoDB",
                                          "--id-column", "row_id", "-o", out, orders},
                                         c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(out),
              head +
                  " CREATE TABLE `orders` (   `row_id`  BIGINT UNSIGNED NOT NULL AUTO_INCREMENT "
                  "PRIMARY KEY  ,  `id`  VARCHAR(255)  ,  `customer_name`  VARCHAR(255)  ,  "
                  "`note`  VARCHAR(255)  ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;" +
                  R"(insert into `orders` (`id`,`customer_name`,`note`) values('1','O\'Brien','a\\b' );)"
                  R"(insert into `orders` (`id`,`customer_name`,`note`) values('2.5','   ','True' );)"
                  R"(insert into `orders` (`id`,`customer_name`,`note`) values('','','x' );)");
    // An engine's name goes into the statement as it is: nothing else may.
    const process_result bad = run_convert(
        {"--names", "--engine", "InnoDB; DROP TABLE x", "-o", dir.file("bad.sql"), orders}, c_locale);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--engine takes an engine's name"), std::string::npos) << bad.err;
}

// An --atomic script fills a work table and puts it in place with one RENAME TABLE at the
// end, so that a load that stops half-way leaves the target as it was; appending is one
// transaction; the script's session is strict for every table.
// A key field's values are held before anything is written: each duplicate and each empty
// key cell is named, and no file is made.
TEST_F(ConvertDump, APrimaryKeyNeedsAValueInEveryRowEachOneDifferent) {
    const std::string book = dir.file("codes.xlsx");
    write_xlsx(book, {{"Data", {{"Code", "N"}, {"a", 1.0}, {"b", 2.0}, {"a", 3.0}, {blank{}, 4.0},
                                {}, {"c", 5.0}, {"b", 6.0}}}});
    const std::string out = dir.file("codes.sql");
    // InnoDB: a MyISAM key holds no VARCHAR(255) of utf8mb4.
    process_result r = run_convert(
        {"--names", "--engine", "InnoDB", "--primary-key", "code", "-o", out, book}, c_locale);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("sheet \"Data\", cell A4 repeats the value 'a' of sheet \"Data\", cell A2"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("sheet \"Data\", cell A5 is empty"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cell A8 repeats the value 'b' of sheet \"Data\", cell A3"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    r = run_convert({"--names", "--engine", "InnoDB", "--primary-key", "N", "-o", out, book},
                    c_locale);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(out).find(", PRIMARY KEY (`n`)"), std::string::npos);
}

// Key values are compared as the server compares them, by the key's type and the table's
// collation (utf8mb4_general_ci: no case, no accents, trailing spaces ignored), naming both
// cells; an error cell, written as NULL where error cells become NULL, is no key either.
TEST_F(ConvertDump, KeyValuesAreComparedAsTheServerComparesThem) {
    const std::string out = dir.file("keys.sql");
    const struct {
        sheet_rows rows;
        std::vector<std::string> key;
        std::string problem;
    } cases[] = {
        {{{"Code"}, {"abc"}, {"ABC "}}, {"--primary-key", "code"},
         "sheet \"Data\", cell A3 holds 'ABC ', which the key holds equal to 'abc' of sheet "
         "\"Data\", cell A2"},
        {{{"Code"}, {"resume"}, {"x"}, {"R\xC3\xA9sum\xC3\xA9"}}, {"--primary-key", "code"},
         "cell A4 holds 'R\xC3\xA9sum\xC3\xA9', which the key holds equal to 'resume' of"},
        {{{"N"}, {1.0}, {"1"}}, {"--field", "1:n:INT", "--primary-key", "n"},
         "cell A3 holds '1', which the key holds equal to 1 of sheet \"Data\", cell A2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const std::string book = dir.file("keys.xlsx");
        write_xlsx(book, {{"Data", c.rows}});
        // InnoDB: a VARCHAR(255) key is beyond MyISAM's 1,000 bytes.
        std::vector<std::string> args = {"--names", "--engine", "InnoDB", "-o", out, book};
        args.insert(args.begin(), c.key.begin(), c.key.end());
        const process_result r = run_convert(args, c_locale);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const process_result r =
        run_convert({"--error-cells", "null", "--field", "3:k:INT", "--primary-key", "k", "-o",
                     out, TABROVIA_FIXTURES_DIR "/error_in_c7.xlsx"},
                    c_locale);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("sheet \"Data\", cell C7 holds an error value"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ConvertDump, AtomicScriptsAndStrictMultiRowInserts) {
    const std::string out = dir.file("out.sql");
    process_result r = run_convert({"--names", "--table", "orders", "--atomic", "--if-exists",
                                    "replace", "--rows-per-insert", "2", "-o", out, orders},
                                   c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string script = read_file(out);
    // Strict for every table in the preamble: a later row of an INSERT into MyISAM is refused,
    // not changed with a warning.
    EXPECT_TRUE(script.starts_with(head) && head.find("STRICT_ALL_TABLES") != std::string::npos)
        << script;
    const std::size_t work = script.find("`~orders.work.");
    ASSERT_NE(work, std::string::npos) << script;
    const std::string work_table = script.substr(work, script.find('`', work + 1) - work + 1);
    EXPECT_NE(script.find("DROP TABLE IF EXISTS " + work_table + "; CREATE TABLE " + work_table),
              std::string::npos)
        << script;
    EXPECT_EQ(count_of(script, "insert into " + work_table), 2u);
    EXPECT_EQ(count_of(script, "insert into `orders`"), 0u);
    EXPECT_NE(script.find("RENAME TABLE `orders` TO `~orders.old."), std::string::npos) << script;
    EXPECT_NE(script.find(", " + work_table + " TO `orders`;DROP TABLE `~orders.old."),
              std::string::npos)
        << script;

    r = run_convert({"--names", "--table", "orders", "--atomic", "--if-exists", "append", "-o",
                     out, orders},
                    c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    script = read_file(out);
    EXPECT_TRUE(script.starts_with(head + "START TRANSACTION;insert into `orders`")) << script;
    EXPECT_TRUE(script.ends_with(");COMMIT;")) << script;
}

TEST_F(ConvertDump, WithoutNamesTheFirstRowIsDataAndTheFieldsAreColumns) {
    const std::string out = dir.file("out.SQL");
    const process_result r = run_convert({"-o", out, "--quiet", orders}, c_locale);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string script = read_file(out);
    EXPECT_TRUE(script.starts_with(
        head + " CREATE TABLE `new_table` (   `column`  VARCHAR(255)  ,  `column_1`  "))
        << script;
    EXPECT_NE(script.find(R"(insert into `new_table` values('ID','Customer Name','Note' );)"),
              std::string::npos);
    EXPECT_EQ(count_of(script, "insert into "), 4u);
}

TEST_F(ConvertDump, TableNameChecksComeBeforeTheFileIsMade) {
    const struct {
        std::string table, notice;
    } cases[] = {
        {"", "the table name is empty: give one with --table NAME"},
        {"1st", "a table name begins with a letter; \"1st\" does not"},
        {"_orders", "a table name begins with a letter; \"_orders\" does not"},
        {" orders", "a table name begins with a letter; \" orders\" does not"},
        {"2011", "a table name needs a letter; \"2011\" has none"},
    };
    const std::string out = dir.file("refused.SQL");
    for (const auto& c : cases) {
        const process_result r = run_convert({"--table", c.table, "-o", out, orders});
        EXPECT_EQ(r.status, 1) << c.table;
        EXPECT_EQ(r.err, orders + ": " + c.notice + "\n");
        EXPECT_FALSE(file_exists(out)) << c.table;
    }
}

TEST_F(ConvertDump, ListsSheetsAndPicksThemByNameBeforePosition) {
    const std::string book = dir.file("sheets.xlsx");
    write_xlsx(book, {{"Alpha", {{"first"}}},
                      {"3", {{"second"}}},
                      {"Größe", {{"third"}}},
                      {"Empty", {}}});

    process_result r = run_convert({"--list-sheets", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Alpha\n3\nGröße\nEmpty\n");

    const struct {
        std::vector<std::string> sheet;
        std::string fields;
    } picks[] = {
        {{}, "first\tVARCHAR\t255\n"},
        {{"--sheet", "Alpha"}, "first\tVARCHAR\t255\n"},
        {{"--sheet", "1"}, "first\tVARCHAR\t255\n"},
        {{"--sheet", "3"}, "second\tVARCHAR\t255\n"},  // the name "3", not position 3
        {{"--sheet", "Größe"}, "third\tVARCHAR\t255\n"},
        {{"--sheet", "4"}, "column\tVARCHAR\t255\n"},  // a sheet without cells: one field
    };
    for (const auto& p : picks) {
        std::vector<std::string> args = {"--names", "--show-fields", book};
        args.insert(args.end(), p.sheet.begin(), p.sheet.end());
        r = run_convert(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, p.fields);
    }

    for (const std::string missing : {"alpha", "5", "0", "Delta"}) {
        r = run_convert({"--sheet", missing, "--show-fields", book});
        EXPECT_EQ(r.status, 1) << missing;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(book + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find('"' + missing + '"'), std::string::npos) << r.err;
    }
}

TEST_F(ConvertDump, FieldEditsFollowTheEditFieldDialog) {
    process_result r = run_convert({"--names", "--show-fields", orders});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "id\tVARCHAR\t255\ncustomer_name\tVARCHAR\t255\nnote\tVARCHAR\t255\n");

    // Applied in order: each sees the rows as the ones before left them.
    r = run_convert({"--names", "--show-fields", "--field", "1:Order ID:INT", "--field",
                     "2:Order_ID:CHAR: 007 ", "--field", "3:Note:TEXT", orders});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "order_id\tINT\t11\norder_id_1\tCHAR\t7\nnote\tTEXT\t\n");
    // A type in lower case is the list's type: its default length too.
    r = run_convert({"--names", "--show-fields", "--field", "1:id:int", "--field", "2:c:varchar",
                     orders});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("note")), "id\tint\t11\nc\tvarchar\t255\n");

    // The edited fields reach the script, the server left to judge the texts under DATE.
    const std::string out = dir.file("edited.SQL");
    r = run_convert({"--names", "--no-check", "--field", "1:id:INT", "--field", "3:note:DATE",
                     "-o", out, orders},
                    c_locale);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string create =
        " CREATE TABLE `new_table` (   `id`  INT(11)  ,  `customer_name`  VARCHAR(255)  ,  "
        "`note`  DATE  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;";
    EXPECT_EQ(read_file(out).substr(head.size(), create.size()), create);
}

// Headers in other scripts keep their letters, or become Latin ones, on request; whatever the
// rule, the names it changed are told in one line.
TEST_F(ConvertDump, NameLettersKeepOrTransliterateTheHeaders) {
    const std::string book = dir.file("letters.xlsx");
    write_xlsx(book, {{"Data",
                       {{"Gr\u00f6\u00dfe (cm)", "M\u00f4 t\u1ea3", "\u0426\u0435\u043d\u0430",
                         "\u540d\u524d", 2024.0, "Name"},
                        {"a", "b", "c", "d", "e", "f"}}}});
    const struct {
        std::string letters, fields, notice;
    } cases[] = {
        {"ascii", "gre_cm m_t column column_1 2024 name",
         "4 headers renamed: \"Gr\u00f6\u00dfe (cm)\" -> gre_cm, \"M\u00f4 t\u1ea3\" -> m_t, "
         "\"\u0426\u0435\u043d\u0430\" -> column, \"\u540d\u524d\" -> column_1\n"},
        {"unicode",
         "gr\u00f6\u00dfe_cm m\u00f4_t\u1ea3 \u0446\u0435\u043d\u0430 \u540d\u524d 2024 name",
         "1 header renamed: \"Gr\u00f6\u00dfe (cm)\" -> gr\u00f6\u00dfe_cm\n"},
        {"latin", "grosse_cm mo_ta cena ming_qian 2024 name", "4 headers renamed: "},
    };
    for (const auto& c : cases) {
        const process_result r =
            run_convert({"--names", "--name-letters", c.letters, "--show-fields", book});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string fields;
        for (std::size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1)
            fields += (fields.empty() ? "" : " ") + r.out.substr(at, r.out.find('\t', at) - at);
        EXPECT_EQ(fields, c.fields) << c.letters;
        EXPECT_NE(r.err.find(c.notice), std::string::npos) << c.letters << ": " << r.err;
    }
    const process_result r = run_convert({"--name-letters", "greek", "--show-fields", book});
    EXPECT_EQ(r.status, 2);
}

TEST_F(ConvertDump, FieldEditsThatTheDialogRefusesFail) {
    const struct {
        std::string edit, message;
    } cases[] = {
        {"1::INT", "--field 1::INT gives field row 1 no name"},
        {"1:2nd:INT", "--field 1:2nd:INT: the field name \"2nd\" must begin with a letter a-z"},
        {"1:x:VARCHAR:", "--field 1:x:VARCHAR: VARCHAR needs a length, as in "
                         "--field 1:x:VARCHAR:LENGTH"},
        {"1:x:INT:0", "--field 1:x:INT:0: \"0\" is not a length INT takes (a whole number "
                      "from 1)"},
        {"1:x:INT:-5", "\"-5\" is not a length INT takes"},
        {"1:x:INT:1.5", "\"1.5\" is not a length INT takes"},
        {"2:id:VARCHAR", "--field 2:id:VARCHAR: another field is named \"id\" already"},
        {"4:x:INT", "there is no field row 4"},
    };
    const std::string out = dir.file("refused.SQL");
    for (const auto& c : cases) {
        const process_result r = run_convert({"--names", "--field", c.edit, "-o", out, orders});
        EXPECT_EQ(r.status, 1) << c.edit;
        EXPECT_EQ(r.err.rfind(orders + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.edit << ": " << r.err;
        EXPECT_FALSE(file_exists(out)) << c.edit;
    }
}

// Without the value check, which names it before anything is written.
TEST_F(ConvertDump, ACellErrorNamesTheCellAndKeepsTheRowsBefore) {
    const std::string book = TABROVIA_FIXTURES_DIR "/error_in_c7.xlsx";
    const std::string out = dir.file("partial.SQL");
    const process_result r = run_convert({"--no-check", "-o", out, book}, c_locale);
    EXPECT_EQ(r.status, 1);
    // The error, then what the file holds.
    EXPECT_EQ(r.err, book + ", sheet \"Data\", cell C7: Could not convert variant of type "
                            "(Error) into type (OleStr)\n" +
                         out + " is incomplete: it holds the CREATE TABLE and 6 of 8 rows\n");
    const std::string script = read_file(out);
    EXPECT_EQ(count_of(script, "insert into "), 6u);
    EXPECT_TRUE(script.ends_with("insert into `new_table` values('60','61','62' );")) << script;
}

// The script goes to a pipe that is read slowly, so that the run is still writing when
// Ctrl-C comes: the statements gathered so far reach the pipe before the run says what it left,
// and what it says is what came through.
TEST_F(ConvertDump, AnInterruptLeavesExactlyTheRowsItReports) {
    std::vector<std::vector<cell>> rows{{"n", "text"}};
    for (int i = 1; i <= 20000; ++i) rows.push_back({static_cast<double>(i), "row " + std::to_string(i)});
    const std::string book = dir.file("long.xlsx");
    write_xlsx(book, {{"Data", rows}});
    const std::string out = dir.file("interrupted.SQL");
    ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
    std::string script;
    const process_result r = run_convert({"-o", out, book}, c_locale, "/dev/null", [&](int pid) {
        const int fd = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        char buffer[16384];
        bool signalled = false;
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            script.append(buffer, static_cast<std::size_t>(got));
            if (!signalled && script.size() >= 256 * 1024) {
                ::kill(pid, SIGINT);
                signalled = true;
            }
        }
        ::close(fd);
    });
    EXPECT_EQ(r.status, 130) << r.err;
    const std::string said = out + " is incomplete: it holds the CREATE TABLE and ";
    const std::size_t at = r.err.find(said);
    ASSERT_NE(at, std::string::npos) << r.err;
    // Without --names the row of names is the first of 20,001 rows of data.
    std::string count = r.err.substr(at + said.size());
    std::erase(count, ',');  // large counts are grouped
    const std::size_t inserts = count_of(script, "insert into ");
    EXPECT_EQ(count, std::to_string(inserts) + " of 20001 rows\n") << r.err;
    EXPECT_GT(inserts, 1u);
    EXPECT_LT(inserts, 20001u);
    EXPECT_TRUE(script.ends_with("values('" + std::to_string(inserts - 1) + "','row " +
                                 std::to_string(inserts - 1) + "' );"))
        << script.substr(script.size() - 100);
}

TEST_F(ConvertDump, FilesThatCannotBeReadOrWrittenFail) {
    const std::string missing_book = dir.file("missing.xlsx");
    process_result r = run_convert({"-o", dir.file("a.SQL"), missing_book});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Cannot open file \"" + missing_book + "\". No such file", 0), 0u) << r.err;
    EXPECT_FALSE(file_exists(dir.file("a.SQL")));

    const std::string not_a_book = dir.file("notes.xlsx");
    {
        std::FILE* f = std::fopen(not_a_book.c_str(), "w");
        std::fputs("just text", f);
        std::fclose(f);
    }
    r = run_convert({"-o", dir.file("b.SQL"), not_a_book});
    EXPECT_EQ(r.status, 1);
    // The message names the file itself: once, and in quotes.
    EXPECT_EQ(r.err.rfind("\"" + not_a_book + "\" is not an Excel workbook", 0), 0u) << r.err;

    const std::string no_folder = dir.file("no/such/folder/out.SQL");
    r = run_convert({"-o", no_folder, orders});
    EXPECT_EQ(r.status, 1);
    // The output's fault names the output, not the workbook.
    EXPECT_EQ(r.err.rfind("Cannot create file \"" + no_folder + "\". ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find(orders), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tabrovia::test
