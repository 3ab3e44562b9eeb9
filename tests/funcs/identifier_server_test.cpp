// Names as the server tells them apart, measured on the private server and kept: column names
// one or two to the server (case aside, accents counted), and table names whose file name the
// server's file system refuses.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "funcs/field_name_clashes.h"
#include "funcs/identifier_compare.h"
#include "funcs/table_file_name.h"
#include "test_server.h"

namespace tabrovia {
namespace {

// Adds nothing to server_test. Its own name only groups the two tests below, which need the
// private server, while the last test of this file is a plain TEST and runs without it.
class identifier_server : public server_test {};

// Turns the server's answer into a bool. Every std::exception counts as a refusal, whatever its
// reason, so a caller must rule out causes other than the name it tests, such as a table left from
// an earlier round.
bool server_takes(const scratch_database& db, const std::string& statement) {
    try {
        db.execute(statement);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The character comes as a string because it may take several UTF-8 bytes, while times counts
// characters: "名" taken 50 times is 150 bytes.
std::string repeated(const std::string& character, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += character;
    return out;
}

TEST_F(identifier_server, column_names_are_one_where_the_server_finds_them_one) {
    const scratch_database db(server());
    const struct {
        const char* a;
        const char* b;
        bool one;
    } cases[] = {
        {"a", "A", true},          {"Ä", "ä", true},        {"Я", "я", true},
        {"\u212A", "k", true},     {"İ", "i", true},        {"ǅ", "ǆ", true},
        {"\u2126", "ω", true},     {"Ａ", "ａ", true},      {"e", "é", false},
        {"Größe", "grösse", false}, {"grösse", "große", false}, {"ss", "ß", false},
        {"σ", "ς", false},         {"ı", "I", false},       {"µ", "μ", false},
        {"ſ", "s", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_identifier(c.a, c.b), c.one) << c.a << " " << c.b;
        for (const char* engine : {"MyISAM", "InnoDB"})
            for (const char* mode : {"STRICT_ALL_TABLES", ""}) {
                // The round before may have made t. Left there, it would fail the next CREATE
                // TABLE and read as two names being one.
                db.execute("DROP TABLE IF EXISTS t");
                // SET STATEMENT ... FOR sets sql_mode for this one statement, so no mode carries
                // over into the next round.
                const bool two = server_takes(
                    db, std::string("SET STATEMENT sql_mode='") + mode + "' FOR CREATE TABLE t (`" +
                            c.a + "` INT, `" + c.b + "` INT) ENGINE=" + engine);
                EXPECT_EQ(!two, c.one) << c.a << " " << c.b << " " << engine << " '" << mode << "'";
            }
    }
}

TEST_F(identifier_server, a_table_name_within_its_file_name_bytes_is_one_the_server_makes) {
    const scratch_database db(server());
    const struct {
        const char* character;
        int times;
    } cases[] = {{"名", 50}, {"名", 51}, {"é", 64}, {"ж", 64}, {"ω", 64}, {"ạ", 64},
                 {"ἀ", 64},  {"Ａ", 64}, {"א", 50}, {"ا", 51}, {"a", 64}};
    for (const auto& c : cases) {
        const std::string name = repeated(c.character, c.times);
        // The expected answer is computed from the name's bytes, not listed with the cases, so the
        // limit itself is held against the server.
        const bool fits = table_file_name_bytes(name) <= max_table_file_name_bytes;
        for (const char* engine : {"MyISAM", "InnoDB"}) {
            const bool made = server_takes(db, "CREATE TABLE `" + name + "` (a INT) ENGINE=" + engine);
            // The second engine takes the same name, so a table that was made has to go first.
            if (made) db.execute("DROP TABLE `" + name + "`");
            EXPECT_EQ(made, fits) << c.times << " x " << c.character << " " << engine;
        }
    }
}

// A name typed for one field ("Größe") and one proposed for another ("größe") are one to the
// server: the check names the two before the CREATE TABLE fails.
TEST(field_name_clashes, names_one_to_the_server_are_a_problem_of_the_table) {
    std::vector<checked_field> fields;
    for (const char* name : {"Größe", "grösse", "größe", "e", "é", "E"})
        fields.push_back({name, {}});
    check_report report;
    check_field_name_clashes(fields, report);
    const std::vector<value_problem> listed = report.listed();
    // "grösse" and "é" clash with nothing, which leaves two pairs out of six names.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].kind, problem_kind::name_clash);
    // rfind from position 0 matches the beginning of the text alone and leaves the rest of the
    // wording open.
    EXPECT_EQ(listed[0].text.rfind("fields 'Größe' and 'größe' have one name to the server", 0), 0u)
        << listed[0].text;
    EXPECT_EQ(listed[1].text.rfind("fields 'e' and 'E'", 0), 0u) << listed[1].text;
}

}  // namespace
}  // namespace tabrovia
