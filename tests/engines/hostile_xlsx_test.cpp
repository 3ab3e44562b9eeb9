// Crafted .xlsx packages that try to make reading cost more time or memory than the part's
// size, or to read differently from other readers; and where a fault found in a sheet is told.
// Times are compared as ratios of the CPU time of two readings in the same test, never against
// the clock.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engines/sheet_error.h"
#include "engines/workbook.h"
#include "test_files.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

using testing_support::main_ns;
using testing_support::one_sheet;
using testing_support::parts;
using testing_support::rel_ns;
using testing_support::write_zip;

// The CPU time of the whole process, every thread, that `work` takes.
double cpu_seconds(const std::function<void()>& work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

void read_first_sheet(const std::string& path) {
    auto book = open_workbook(path);
    book->activate(0);
    const used_range u = book->used();
    for (int r = 1; r <= u.rows; ++r)
        for (int c = 1; c <= u.cols; ++c) book->cell(r, c);
}

std::string numbered_rows(int from, int to) {
    std::string out;
    for (int r = from; r <= to; ++r)
        out += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r) + "</v></c></row>";
    return out;
}

// `size` bytes of comment: one comment, or comments of a kilobyte each.
std::string comment_bytes(std::size_t size, bool one_token) {
    if (one_token) return "<!--" + std::string(size, 'x') + "-->";
    std::string out;
    out.reserve(size + size / 128);
    for (std::size_t done = 0; done < size; done += 1024) out += "<!--" + std::string(1024, 'x') + "-->";
    return out;
}

std::string worksheet(const std::string& root_attributes, const std::string& data) {
    return std::string("<worksheet xmlns=\"") + main_ns + "\"" + root_attributes + "><sheetData>" +
           data + "</sheetData></worksheet>";
}

struct long_token_case {
    const char* name;
    // The package with `size` bytes in one token (`one_token`), or the same bytes spread over
    // short comments at the same place.
    std::function<parts(std::size_t size, bool one_token)> package;
    std::size_t size;
};

class long_token : public ::testing::TestWithParam<long_token_case> {};

// expat 2.5 scans an unfinished token from its start again on every chunk it is given: a long
// token must not make reading quadratic in its length.
TEST_P(long_token, reads_in_time_linear_in_the_part) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "CPU-time ratios are measured in the plain build: AddressSanitizer's "
                    "allocator and copies weigh on one huge token far more than on many small";
#endif
    const long_token_case& c = GetParam();
    test::temp_dir dir;
    const std::string one = dir.file("one.xlsx");
    const std::string many = dir.file("many.xlsx");
    write_zip(one, c.package(c.size, true));
    write_zip(many, c.package(c.size, false));
    const double short_tokens = cpu_seconds([&] { read_first_sheet(many); });
    const double long_one = cpu_seconds([&] { read_first_sheet(one); });
    // The short tokens are read by the fast scanner, the long one by expat alone, which takes
    // 2 to 9 times as long when it reads linearly, in steps as its buffers double; quadratic
    // reading took 13 times as long as expat over the short tokens (100 MB of comment: 15.7 s),
    // and many times more against the scanner. The margin allows for a machine busy with other
    // tests at the same time.
    EXPECT_LT(long_one, 10 * short_tokens + 2.0)
        << "one token: " << long_one << " s, short tokens: " << short_tokens << " s";
}

INSTANTIATE_TEST_SUITE_P(
    in_sheets_and_shared_strings, long_token,
    ::testing::Values(
        long_token_case{"comment_between_rows",
                        [](std::size_t size, bool one) {
                            return one_sheet(numbered_rows(1, 500) + comment_bytes(size, one) +
                                             numbered_rows(501, 1000));
                        },
                        std::size_t{100} << 20},
        long_token_case{"attribute_of_the_root",
                        [](std::size_t size, bool one) {
                            const std::string attribute =
                                one ? " a=\"" + std::string(size, 'y') + "\"" : "";
                            return one_sheet("", "", {{"xl/worksheets/sheet1.xml",
                                                       worksheet(attribute, numbered_rows(1, 1000)) +
                                                           (one ? "" : comment_bytes(size, false))}});
                        },
                        std::size_t{64} << 20},
        long_token_case{"comment_among_shared_strings",
                        [](std::size_t size, bool one) {
                            return one_sheet("<row><c t=\"s\"><v>1</v></c></row>",
                                             "<si><t>a</t></si>" + comment_bytes(size, one) +
                                                 "<si><t>b</t></si>");
                        },
                        std::size_t{64} << 20}),
    [](const auto& info) { return std::string(info.param.name); });

class hostile_xlsx : public ::testing::Test {
protected:
    test::temp_dir dir;
};

TEST_F(hostile_xlsx, deep_nesting_is_refused_before_memory_grows) {
    // Ten million nested elements compress to some 70 KB; each one open costs expat memory.
    std::string nested = "<worksheet><sheetData>";
    nested.reserve(nested.size() + 10'000'000 * 3);
    for (int i = 0; i < 10'000'000; ++i) nested += "<a>";
    const std::string path = dir.file("deep.xlsx");
    write_zip(path, one_sheet("", "", {{"xl/worksheets/sheet1.xml", nested}}));
    nested = std::string();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    try {
        read_first_sheet(path);
        FAIL() << "read without complaint";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + path +
                                             "\", sheet \"Sheet1\": its elements nest deeper "
                                             "than 256 levels, which no workbook part does");
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "KB more at the peak";
}

TEST_F(hostile_xlsx, deep_nesting_in_other_parts_names_the_part) {
    std::string nested;
    for (int i = 0; i < 300; ++i) nested += "<a>";
    const std::string path = dir.file("deep_styles.xlsx");
    write_zip(path, one_sheet("<row><c><v>1</v></c></row>", "", {{"xl/styles.xml", nested}}));
    try {
        read_first_sheet(path);
        FAIL() << "read without complaint";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + path +
                                             "\", part xl/styles.xml of the workbook: its "
                                             "elements nest deeper than 256 levels, which no "
                                             "workbook part does");
    }
}

// A workbook that lists `count` worksheets, all of one part.
parts many_sheets(int count) {
    std::string sheets;
    std::string relationships;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        sheets += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel_ns +
                         "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    }
    return one_sheet(
        "", "",
        {{"xl/workbook.xml", std::string("<workbook xmlns=\"") + main_ns + "\" xmlns:r=\"" +
                                 rel_ns + "\"><sheets>" + sheets + "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "relationships\">" +
              relationships + "</Relationships>"}});
}

TEST_F(hostile_xlsx, listing_sheets_takes_time_linear_in_their_number) {
    const std::string few = dir.file("few.xlsx");
    const std::string many = dir.file("many.xlsx");
    write_zip(few, many_sheets(10'000));
    write_zip(many, many_sheets(100'000));
    std::size_t listed = 0;
    const double few_seconds = cpu_seconds([&] { listed = open_workbook(few)->worksheet_names().size(); });
    EXPECT_EQ(listed, 10'000u);
    const double many_seconds =
        cpu_seconds([&] { listed = open_workbook(many)->worksheet_names().size(); });
    EXPECT_EQ(listed, 100'000u);
    // Ten times the sheets: linear is about ten times the time, quadratic a hundred.
    EXPECT_LT(many_seconds, 30 * few_seconds + 0.5) << few_seconds << " s, then " << many_seconds;
}

// Renames entry `from` to `to` (of the same length) in both of its zip headers.
void rename_entry(const std::string& path, const std::string& from, const std::string& to) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, to.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(hostile_xlsx, two_entries_of_one_name_are_a_damaged_workbook) {
    const std::string path = dir.file("twice.xlsx");
    // The second copy of the sheet says something else; readers differ on which one counts.
    parts package = one_sheet("<row><c><v>1</v></c></row>");
    package["xl/worksheets/sheet1.xmX"] = worksheet("", "<row><c><v>2</v></c></row>");
    write_zip(path, package);
    rename_entry(path, "xl/worksheets/sheet1.xmX", "xl/worksheets/sheet1.xml");

    const std::string cased = dir.file("cased.xlsx");
    package = one_sheet("<row><c><v>1</v></c></row>");
    package["XL/Worksheets/Sheet1.xml"] = worksheet("", "<row><c><v>2</v></c></row>");
    write_zip(cased, package);

    for (const std::string& book : {path, cased}) {
        try {
            open_workbook(book);
            FAIL() << book << " opened without complaint";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "\"" + book + "\" is a damaged workbook: its archive holds two entries "
                      "named \"xl/worksheets/sheet1.xml\"");
        }
    }
}

TEST_F(hostile_xlsx, a_fault_in_a_sheet_names_the_sheet_and_the_cell) {
    std::string strings;
    for (int i = 0; i < 90; ++i) strings += "<si><t>s" + std::to_string(i) + "</t></si>";
    const struct {
        const char* name;
        std::string rows;
        int row, col;
        std::string fault;
    } cases[] = {
        {"index past the table", "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>91</v></c></row>", 2, 2,
         "refers to shared string 91, but the table holds 90"},
        {"inline text too long",
         "<row r=\"3\"><c r=\"C3\" t=\"inlineStr\"><is><t>" + std::string(1 << 20, 'a') +
             "a</t></is></c></row>",
         3, 3, "a text runs past the 32,767 characters a cell can hold"},
        {"value too long", "<row r=\"4\"><c r=\"D4\"><v>" + std::string((1 << 20) + 1, '1') +
                               "</v></c></row>",
         4, 4, "holds more than the 32,767 characters a cell can"},
        {"broken XML", "<row r=\"1\"><c><v>1</v></row>", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("fault.xlsx");
        write_zip(path, one_sheet(c.rows, strings));
        try {
            read_first_sheet(path);
            FAIL() << "read without complaint";
        } catch (const sheet_error& e) {
            EXPECT_EQ(e.sheet, "Sheet1");
            EXPECT_EQ(e.row, c.row);
            EXPECT_EQ(e.col, c.col);
            const std::string message = e.what();
            EXPECT_EQ(message.find("xl/worksheets"), std::string::npos) << message;
            if (c.row == 0) {
                EXPECT_EQ(message.rfind("\"" + path + "\", sheet \"Sheet1\": it is not well-formed XML", 0), 0u)
                    << message;
                continue;
            }
            EXPECT_EQ(e.fault, c.fault);
            EXPECT_EQ(message, "\"" + path + "\", " + sheet_place("Sheet1", c.row, c.col) + ": " + c.fault);
        }
    }
}

// A damaged sheet part inflates to bytes that make no sense long before its CRC-32 is
// checked at its end: it must be told as damaged, not by the fault its bytes seem to hold.
TEST_F(hostile_xlsx, a_damaged_sheet_is_told_as_damaged_before_its_faulty_xml) {
    const struct {
        const char* name;
        std::string rows;
    } cases[] = {
        {"row number", "<row r=\"17 hhhhhhhhh178\"><c><v>1</v></c></row>" + numbered_rows(18, 5000)},
        {"broken XML", "<row r=\"1\"><c><v>1</v></row>" + numbered_rows(2, 5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("damaged.xlsx");
        write_zip(path, one_sheet(c.rows));
        // The sheet's CRC-32 made wrong wherever the archive records it.
        std::string zip = test::read_file(path);
        zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st), 0);
        zip_discard(z);
        std::string crc(4, '\0'), wrong(4, '\0');
        for (int i = 0; i < 4; ++i) {
            crc[i] = static_cast<char>(st.crc >> (8 * i));
            wrong[i] = static_cast<char>((st.crc ^ 0x01000000u) >> (8 * i));
        }
        int patched = 0;
        for (std::size_t at = zip.find(crc); at != std::string::npos; at = zip.find(crc, at + 4)) {
            zip.replace(at, 4, wrong);
            ++patched;
        }
        ASSERT_GE(patched, 2);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
        try {
            read_first_sheet(path);
            FAIL() << "read without complaint";
        } catch (const sheet_error& e) {
            EXPECT_EQ(std::string(e.what()), "\"" + path + "\", sheet \"Sheet1\": its part "
                      "xl/worksheets/sheet1.xml is damaged: CRC error");
        }
    }
}

}  // namespace
}  // namespace tabrovia
