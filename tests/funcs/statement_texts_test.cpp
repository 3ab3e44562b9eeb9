/*
 * Compares the SQL text that the statement builders produce with complete expected strings, so no
 * server is needed and a single changed blank fails a test. The CREATE TABLE cases start from
 * field rows in a FieldGrid, with the defaults, with an altered table_layout or through the window
 * values that myfuns reads. The INSERT cases follow the order the builders need: begin_insert, one
 * append_insert_value for each value, then end_insert. The last cases check which bytes
 * mysql_escap rewrites and that needs_escaping agrees with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "funcs/myfuns.h"
#include "funcs/plain_window_values.h"
#include "funcs/statement_texts.h"

namespace tabrovia {
namespace {

// Leaves the layout argument out, so the tests that use it expect the defaults: MyISAM, no key, no
// id column and no COLLATE.
std::string table_text(const std::string& table, const std::string& prefix,
                       const std::vector<field_row>& rows) {
    FieldGrid grid;
    grid.rows = rows;
    return create_table_text(table, prefix, grid);
}

TEST(GetTable, SpacingOfTheWholeStatement) {
    EXPECT_EQ(table_text("orders", "", {{"id", "INT", "11"}, {"name", "VARCHAR", "255"}}),
              " CREATE TABLE `orders` (   `id`  INT(11)  ,  `name`  VARCHAR(255)  ) "
              "ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
    EXPECT_EQ(table_text("t", "", {{"a", "TEXT", ""}}),
              " CREATE TABLE `t` (   `a`  TEXT  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
}

// The engine, the key and the id column, each as the table layout asks.
TEST(GetTable, EngineKeyAndIdColumn) {
    FieldGrid grid;
    grid.rows = {{"code", "VARCHAR", "20"}, {"n", "INT", "11"}};
    // One layout is changed step by step, so each expectation also depends on what was set before
    // it: InnoDB stays in force down to the loop over bad engines.
    table_layout layout;
    layout.engine = "InnoDB";
    EXPECT_EQ(create_table_text("t", "", grid, layout),
              " CREATE TABLE `t` (   `code`  VARCHAR(20)  ,  `n`  INT(11)  ) "
              "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;");
    layout.primary_key = "code";
    EXPECT_EQ(create_table_text("t", "", grid, layout),
              " CREATE TABLE `t` (   `code`  VARCHAR(20)  ,  `n`  INT(11)  , PRIMARY KEY "
              "(`code`)  ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;");
    // A transfer's table states the collation its key was checked under.
    layout.collation = "utf8mb4_general_ci";
    EXPECT_EQ(create_table_text("t", "", grid, layout),
              " CREATE TABLE `t` (   `code`  VARCHAR(20)  ,  `n`  INT(11)  , PRIMARY KEY "
              "(`code`)  ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;");
    // The key is cleared along with the collation because the id column brings its own PRIMARY
    // KEY, and a table can have just one.
    layout.collation.clear();
    layout.primary_key.clear();
    layout.id_column = "row_id";
    EXPECT_EQ(create_table_text("t", "", grid, layout),
              " CREATE TABLE `t` (   `row_id`  BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY "
              "KEY  ,  `code`  VARCHAR(20)  ,  `n`  INT(11)  ) ENGINE=InnoDB DEFAULT "
              "CHARSET=utf8mb4;");
    // The table now has one column more than the grid. Naming the grid's columns keeps 'a' from
    // landing in row_id, which AUTO_INCREMENT fills.
    EXPECT_EQ(insert_columns_text("", grid, layout), " (`code`,`n`)");
    std::string insert;
    begin_insert(insert, "t", insert_columns_text("", grid, layout));
    append_insert_value(insert, "'a'", true);
    append_insert_value(insert, "1", false);
    end_insert(insert);
    EXPECT_EQ(insert, "insert into `t` (`code`,`n`) values('a',1 );");
    // Without an id column the values go in by position, as always.
    EXPECT_EQ(insert_columns_text("", grid, table_layout{}), "");

    // The engine stands unquoted in the statement, so text that could end the clause, an empty
    // name and a name with a blank must throw instead of being written.
    for (const char* engine : {"InnoDB) ; DROP TABLE x; --", "", "My ISAM"}) {
        layout.engine = engine;
        EXPECT_THROW(create_table_text("t", "", grid, layout), std::runtime_error) << engine;
    }
    // The loop leaves "My ISAM" behind. A valid engine is put back so that the engine can't be
    // what throws when the key names no field of the grid.
    layout.engine = "InnoDB";
    layout.primary_key = "nothing";
    EXPECT_THROW(create_table_text("t", "", grid, layout), std::runtime_error);
}

TEST(GetTable, ReadsTheWindowsValues) {
    plain_window_values window;
    window.table_name = "orders";
    window.prefix = "Pre_";
    window.fields.rows = {{"id", "INT", "11"}};
    // The prefix "Pre_" is lowercased before it is joined to "id", giving pre_id, while the table
    // name gets no prefix.
    EXPECT_EQ(myfuns(window).get_table(),
              " CREATE TABLE `orders` (   `pre_id`  INT(11)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
}

TEST(GetTable, LengthOnlyForVarcharCharIntAndDecimal) {
    // Each definition ends with the blank that follows the type, with or without a length. TINYINT
    // shows that a given length, here 4, is dropped for a type outside the listed ones.
    const struct {
        field_row row;
        const char* definition;
    } cases[] = {
        {{"a", "CHAR", "50"}, "`a`  CHAR(50) "},
        {{"a", "TINYINT", "4"}, "`a`  TINYINT "},
        {{"a", "DATE", ""}, "`a`  DATE "},
        {{"a", "varchar", "20"}, "`a`  varchar "},  // the type test is case-sensitive
        {{"a", "INT", ""}, "`a`  INT "},            // never "INT()", which the server refuses
        {{"a", "VARCHAR", ""}, "`a`  VARCHAR "},
        {{"a", "DECIMAL", "12,2"}, "`a`  DECIMAL(12,2) "},  // precision and scale
        {{"a", "NUMERIC", "5"}, "`a`  NUMERIC(5) "},
        {{"a", "DECIMAL", ""}, "`a`  DECIMAL "},
    };
    for (const auto& c : cases) {
        const std::string text = table_text("t", "", {c.row});
        EXPECT_EQ(text, std::string(" CREATE TABLE `t` (   ") + c.definition +
                            " ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;")
            << c.row.type;
    }
}

TEST(GetTable, PrefixOnlyBeforeNamesThatStartWithALetter) {
    const std::vector<field_row> rows{
        {"name", "TEXT", ""}, {"2012", "TEXT", ""}, {"_id", "TEXT", ""}};
    // "My Pre" becomes my_pre, lowercased and with its blank as an underscore. No separator is
    // added, hence my_prename.
    EXPECT_EQ(table_text("t", "My Pre", rows),
              " CREATE TABLE `t` (   `my_prename`  TEXT  ,  `2012`  TEXT  ,  `_id`  TEXT  ) "
              "ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
    // A prefix that has nothing usable in it, whether blanks or just a non-ASCII letter and a
    // sign, must act like no prefix at all.
    EXPECT_EQ(table_text("t", "   ", rows), table_text("t", "", rows));
    EXPECT_EQ(table_text("t", "\xC3\xA4!", rows), table_text("t", "", rows));
}

TEST(GetTable, ABackquoteCannotEndAQuotedName) {
    // A backquote inside a name is doubled, so a`b is written as `a``b` and stays one identifier.
    EXPECT_EQ(table_text("a`b", "", {{"c`d", "TEXT", ""}}),
              " CREATE TABLE `a``b` (   `c``d`  TEXT  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
}

TEST(InsertText, ValuesJoinedAsTheyCome) {
    // Starts with old text to show that begin_insert replaces what the string holds, which lets
    // one buffer serve row after row.
    std::string out = "left over from the previous row";
    begin_insert(out, "orders");
    // The values are already SQL literals. append_insert_value adds just the comma between them
    // and neither quotes nor escapes, so 'it\'s' must arrive escaped.
    const char* values[] = {"'1'", "''", "NULL", "2.5", "'it\\'s'"};
    bool first = true;
    for (const char* v : values) {
        append_insert_value(out, v, first);
        first = false;
    }
    end_insert(out);
    EXPECT_EQ(out, "insert into `orders` values('1','',NULL,2.5,'it\\'s' );");

    begin_insert(out, "order");
    append_insert_value(out, "''", true);
    end_insert(out);
    EXPECT_EQ(out, "insert into `order` values('' );");
}

TEST(MysqlEscap, BackslashesQuotesNulAndCarriageReturns) {
    // Line feed, tab, double quote and 0x1A pass unchanged, while a carriage return becomes a
    // backslash and an r. Inputs with a NUL are built with an explicit length, since a plain
    // literal would end at it.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain \"text\"\n\t\x1a", "plain \"text\"\n\t\x1a"},
        {"line\r\nbreak\r", "line\\r\nbreak\\r"},
        {"a'b", "a\\'b"},
        {"\\", "\\\\"},
        {"\\'", "\\\\\\'"},
        {"''", "\\'\\'"},
        {std::string("a\0b", 3), "a\\0b"},
        {std::string("\0", 1), "\\0"},
        {"\xC3\xA4'\xF0\x9F\x98\x80", "\xC3\xA4\\'\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(myfuns::mysql_escap(c.in), c.out) << c.in;
}

// The scan skips eight bytes at a time: a special byte at any place of a text of any length
// is found, and the bytes around it are kept.
TEST(MysqlEscap, FindsSpecialBytesAtEveryPlace) {
    for (const char special : {'\\', '\'', '\0', '\r'}) {
        // Lengths up to 25 cover three full blocks of eight and one byte left over, so the special
        // byte falls in each position of a block and in the tail.
        for (std::size_t length = 1; length <= 25; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string in(length, 'a');
                // Neighbouring bytes all differ, from 'a' to at most 'y', so a byte that is lost,
                // doubled or moved shows up in the comparison.
                for (std::size_t k = 0; k < length; ++k) in[k] = static_cast<char>('a' + k);
                in[at] = special;
                const char escape = special == '\0' ? '0' : special == '\r' ? 'r' : special;
                std::string expected = in.substr(0, at) + '\\' + escape + in.substr(at + 1);
                ASSERT_EQ(myfuns::mysql_escap(in), expected) << int(special) << " " << at;
                ASSERT_TRUE(needs_escaping(in)) << int(special) << " " << at;
                // With the special byte overwritten, the same text must no longer ask for
                // escaping, which catches false hits.
                in[at] = '.';
                ASSERT_FALSE(needs_escaping(in)) << length << " " << at;
            }
        }
    }
    // Special bytes without a gap: each of the 40 quotes grows to two bytes, so the result has 80.
    const std::string many(40, '\'');
    std::string escaped;
    for (int k = 0; k < 40; ++k) escaped += "\\'";
    EXPECT_EQ(myfuns::mysql_escap(many), escaped);
}

}  // namespace
}  // namespace tabrovia
