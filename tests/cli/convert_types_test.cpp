// Typed tables through tabrovia-convert: values in the form of their field's type under
// locales of both decimal separators, NULL for empty cells, and types proposed from the data,
// each loaded into the private server (strict, as MariaDB is by default) and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "funcs/compiled_locales.h"
#include "run_convert.h"
#include "test_server.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

namespace fs = std::filesystem;
using rows = std::vector<std::vector<std::string>>;

const char* const date_time_format = "yyyy-mm-dd hh:mm:ss";
const char* const date_format = "yyyy-mm-dd";
const char* const time_format = "hh:mm:ss";

// 2026-12-15 14:03:09, 1999-01-02 and times of day as serials of the 1900 date system.
constexpr double dec_15 = 46371, jan_2 = 36162;
constexpr double at_14_03_09 = (14 * 3600 + 3 * 60 + 9) / 86400.0;
constexpr double at_09_05 = (9 * 3600 + 5 * 60) / 86400.0;
constexpr double at_23_59_59 = 86399 / 86400.0;

class ConvertTypes : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
        std::string strict = db->query("SELECT @@GLOBAL.sql_mode")[0][0];
        ASSERT_NE(strict.find("STRICT_"), std::string::npos) << strict;
    }

    std::vector<std::string> server_args(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--quiet",    "--host",     server().host,
                                         "--port",     std::to_string(server().port),
                                         "--user",     server().user,
                                         "--database", db->name()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    process_result transfer(std::vector<std::string> more, const std::string& locale = "C") const {
        std::vector<std::pair<std::string, std::string>> env = locale_env(locale);
        env.emplace_back("TABROVIA_PASSWORD", server().password);
        return run_convert(server_args(std::move(more)), env);
    }

    // The converter in `locale`. glibc's newlocale never frees the list it makes of LOCPATH,
    // where the compiled locales are: a sanitized converter is told to let that pass.
    std::vector<std::pair<std::string, std::string>> locale_env(const std::string& locale) const {
        const std::string suppressions = dir.file("glibc_locale_leak.supp");
        if (!file_exists(suppressions)) std::ofstream(suppressions) << "leak:__argz_add_sep\n";
        return {{"LC_ALL", locale}, {"LSAN_OPTIONS", "suppressions=" + suppressions}};
    }

    temp_dir dir;
    std::optional<scratch_database> db;
};

// Fields retyped by hand, every typed one with an empty cell; a text field beside them.
TEST_F(ConvertTypes, RetypedFieldsLoadEqualToTheCellsInEveryLocale) {
    const compiled_locales locales({"en_US.UTF-8", "de_DE.UTF-8"});
    if (!locales.ready()) GTEST_SKIP() << "localedef or its sources missing";
    const std::string book = dir.file("typed.xlsx");
    write_xlsx(book, {{"Data",
                       {{"count", "ratio", "stamp", "day", "clock", "year", "flag", "note"},
                        {42.0, 2.5, formatted{dec_15 + at_14_03_09, date_time_format},
                         formatted{dec_15, date_format}, formatted{at_09_05, time_format},
                         formatted{dec_15, date_format}, true, "x"},
                        {blank{}, blank{}, blank{}, blank{}, blank{}, blank{}, blank{}, "only"},
                        {-7.0, -0.125, formatted{jan_2, date_time_format}, jan_2,
                         formatted{at_23_59_59, time_format}, formatted{jan_2, date_format},
                         false, blank{}}}}});
    const std::vector<std::string> fields = {
        "--field", "1:count:INT",      "--field", "2:ratio:DOUBLE", "--field", "3:stamp:DATETIME",
        "--field", "4:day:date",       "--field", "5:clock:TIME",   "--field", "6:year:YEAR",
        "--field", "7:flag:TINYINT"};
    const rows expected = {
        {"42", "2.5", "2026-12-15 14:03:09", "2026-12-15", "09:05:00", "2026", "1", "x"},
        {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "only"},
        // A number in a date field is a serial of the date system.
        {"-7", "-0.125", "1999-01-02 00:00:00", "1999-01-02", "23:59:59", "1999", "0", ""},
    };

    std::string first_dump;
    for (const std::string locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        std::vector<std::string> args = fields;
        args.insert(args.end(), {"--names", "--table", "t", "-o", dir.file("t.SQL"), book});
        process_result r = run_convert(args, locale_env(locale));
        ASSERT_EQ(r.status, 0) << locale << r.err;
        // The same script in every locale.
        const std::string dump = read_file(dir.file("t.SQL"));
        if (first_dump.empty()) first_dump = dump;
        EXPECT_EQ(dump, first_dump) << locale;
        EXPECT_NE(dump.find("values(42,2.5,'2026-12-15 14:03:09','2026-12-15','09:05:00','2026',"
                            "1,'x' );"),
                  std::string::npos)
            << dump;

        const std::string table = locale.substr(0, 2);
        args = fields;
        args.insert(args.end(), {"--names", "--table", table, book});
        r = transfer(args, locale);
        ASSERT_EQ(r.status, 0) << locale << r.err;
        EXPECT_EQ(db->query("SELECT * FROM " + table), expected) << locale;
    }

    // --empty-null: the empty cell of the text field is NULL too.
    std::vector<std::string> args = fields;
    args.insert(args.end(), {"--empty-null", "--names", "--table", "nulls", book});
    const process_result r = transfer(args, "de_DE.UTF-8");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT note FROM nulls"), (rows{{"x"}, {"only"}, {"NULL"}}));
}

// Text fields follow the environment's locale unless --locale names one for the run, so that
// the same command gives the same data in cron or on another machine.
TEST(ConvertLocale, TextFieldsTakeTheFormsOfTheLocaleChosen) {
    const compiled_locales locales({"de_DE.UTF-8"});
    if (!locales.ready()) GTEST_SKIP() << "localedef or its sources missing";
    const temp_dir dir;
    const std::string book = dir.file("figures.xlsx");
    write_xlsx(book, {{"Data", {{5692.04, formatted{jan_2, date_format}}}}});
    const std::string suppressions = dir.file("glibc_locale_leak.supp");
    std::ofstream(suppressions) << "leak:__argz_add_sep\n";
    const struct {
        std::string environment;
        std::vector<std::string> choice;
        std::string values;
    } cases[] = {
        {"de_DE.UTF-8", {}, "values('5692,04','02.01.1999' );"},
        {"de_DE.UTF-8", {"--locale", "C"}, "values('5692.04','1999-01-02' );"},
        {"C", {"--locale", "de_DE.UTF-8"}, "values('5692,04','02.01.1999' );"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.choice;
        args.insert(args.end(), {"-q", "-o", "-", book});
        const process_result r = run_convert(
            args, {{"LC_ALL", c.environment}, {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.values), std::string::npos) << c.environment << r.out;
    }
}

// Every kind a cell can hold, proposed and sent: the columns take the proposed types, and the
// values come back as the cells hold them.
TEST_F(ConvertTypes, DetectedTypesTakeEveryKind) {
    const std::string long_text = "\xC3\x84" + std::string(298, 'l') + "\xE2\x82\xAC";  // 300
    const std::string book = dir.file("kinds.xlsx");
    const std::string money = "\"$\"#,##0.00";
    write_xlsx(book,
               {{"Data",
                 {{"whole", "big", "real", "money", "flag", "day", "moment", "clock", "short",
                   "long", "none", "mixed"},
                  {1.0, 3000000000.0, 0.5, formatted{12.5, money}, true,
                   formatted{dec_15, date_format}, formatted{dec_15 + at_14_03_09, date_time_format},
                   formatted{at_09_05, time_format}, "it's", long_text, blank{}, 1.5},
                  {-2147483648.0, -5.0, 2.0, formatted{3, money}, false,
                   formatted{jan_2, date_format}, formatted{jan_2, date_time_format},
                   formatted{at_23_59_59, time_format}, blank{}, "y", blank{}, "a"},
                  {blank{}, 1.0, blank{}, blank{}, blank{}, blank{}, blank{}, blank{}, "x",
                   blank{}, blank{}, true}}}});

    const process_result shown = run_convert({"--detect-types", "--names", "--show-fields", book});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out,
              "whole\tINT\t11\nbig\tBIGINT\t20\nreal\tDOUBLE\t\nmoney\tDOUBLE\t\n"
              "flag\tTINYINT\t4\nday\tDATE\t\nmoment\tDATETIME\t\nclock\tTIME\t\n"
              "short\tVARCHAR\t255\nlong\tTEXT\t\nnone\tVARCHAR\t255\nmixed\tVARCHAR\t255\n");
    // --field edits apply after the proposal; without --detect-types nothing is typed.
    EXPECT_EQ(run_convert({"--detect-types", "--names", "--show-fields", "--field",
                           "1:whole:BIGINT", book})
                  .out.substr(0, 17),
              "whole\tBIGINT\t20\nb");
    EXPECT_EQ(run_convert({"--names", "--show-fields", book}).out.substr(0, 35),
              "whole\tVARCHAR\t255\nbig\tVARCHAR\t255\nr");

    const process_result r = transfer({"--detect-types", "--names", "--table", "kinds", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT column_name, column_type FROM information_schema.columns"
                        " WHERE table_schema = '" + db->name() +
                        "' AND table_name = 'kinds' ORDER BY ordinal_position"),
              (rows{{"whole", "int(11)"},
                    {"big", "bigint(20)"},
                    {"real", "double"},
                    {"money", "double"},
                    {"flag", "tinyint(4)"},
                    {"day", "date"},
                    {"moment", "datetime"},
                    {"clock", "time"},
                    {"short", "varchar(255)"},
                    {"long", "text"},
                    {"none", "varchar(255)"},
                    {"mixed", "varchar(255)"}}));
    EXPECT_EQ(db->query("SELECT * FROM kinds"),
              (rows{{"1", "3000000000", "0.5", "12.5", "1", "2026-12-15", "2026-12-15 14:03:09",
                     "09:05:00", "it's", long_text, "", "1.5"},
                    {"-2147483648", "-5", "2", "3", "0", "1999-01-02", "1999-01-02 00:00:00",
                     "23:59:59", "", "y", "", "a"},
                    {"NULL", "1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "x", "", "",
                     "True"}}));
}

// [h]:mm:ss durations are proposed TIME and go in as durations; one past a TIME's 838 hours
// is refused. A MariaDB server takes a DECIMAL scale past MySQL's 30.
TEST_F(ConvertTypes, DurationsAreTimesAndMariaDBTakesItsScale) {
    const std::string elapsed = "[h]:mm:ss";
    const std::string book = dir.file("spans.xlsx");
    write_xlsx(book, {{"Data",
                       {{"spent", "share"},
                        {formatted{1.5, elapsed}, 0.5},
                        {formatted{34.5, elapsed}, 0.25}}}});
    const process_result shown = run_convert({"--detect-types", "--names", "--show-fields", book});
    EXPECT_EQ(shown.out, "spent\tTIME\t\nshare\tDOUBLE\t\n") << shown.err;
    process_result r = transfer({"--detect-types", "--names", "--field", "2:share:DECIMAL:65,38",
                                 "--table", "spans", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(db->query("SELECT * FROM spans"),
              (rows{{"36:00:00", "0.50000000000000000000000000000000000000"},
                    {"828:00:00", "0.25000000000000000000000000000000000000"}}));

    const std::string longer = dir.file("longer.xlsx");
    write_xlsx(longer, {{"Data", {{"spent"}, {formatted{35, elapsed}}}}});
    for (const char* type : {"TIME", "DATETIME"}) {
        r = transfer({"--names", "--field", std::string("1:spent:") + type, "--table", "longer",
                      longer});
        EXPECT_EQ(r.status, 1) << type;
        EXPECT_NE(r.err.find("cell A2: the duration 840:00:00 is past the 838:59:59 that a TIME "
                             "holds"),
                  std::string::npos)
            << r.err;
    }
}

// The proposal and the values agree on real workbooks: every worksheet of the corpus loads
// with its proposed types. The value check may still stop a run at an error value; a value
// the server refuses is a fault.
TEST_F(ConvertTypes, CorpusWorkbooksLoadWithProposedTypes) {
    const fs::path corpus{TABROVIA_CORPUS_DIR};
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<fs::path> books;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".xls" || ext == ".xlsx" || ext == ".xlsm") books.push_back(entry.path());
    }
    std::sort(books.begin(), books.end());
    int loaded = 0, table = 0;
    for (const fs::path& book : books) {
        const process_result listed = run_convert({"--list-sheets", book.string()});
        if (listed.status != 0) continue;  // not a workbook this reader can open
        const auto sheets = std::count(listed.out.begin(), listed.out.end(), '\n');
        for (long sheet = 1; sheet <= sheets; ++sheet) {
            const process_result r =
                transfer({"--detect-types", "--names", "--sheet", std::to_string(sheet),
                          "--table", "t" + std::to_string(++table), book.string()});
            if (r.status == 0) {
                ++loaded;
                continue;
            }
            // Refused only for what no type mends: an error value (a picture or a linked data
            // type among them), a formula stored without its value, or a sheet without data.
            EXPECT_TRUE(r.err.find(": holds the error value ") != std::string::npos ||
                        r.err.find(": holds a picture or a linked data type") != std::string::npos ||
                        r.err.find(": holds a formula stored without its value") !=
                            std::string::npos ||
                        r.err.find("\" has no data: nothing written") != std::string::npos)
                << book.filename() << " sheet " << sheet << ": " << r.err;
        }
    }
    EXPECT_GT(loaded, 20) << loaded;
}

}  // namespace
}  // namespace tabrovia::test
