/*
 * Checks the .xls record layer from the bytes up. The tests build small streams by hand with
 * record() and data(), and biff_record_reader turns them into records with their CONTINUE data
 * joined on. Those records then go to a record_cursor for single fields or to read_shared_strings
 * for a string table. Number decoding and code page decoding are called directly, without a
 * stream. Damaged input must end in a biff_error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/xls/biff_records.h"
#include "engines/xls/codepage_decoder.h"
#include "engines/xls/shared_strings.h"
#include "engines/xls/sheet_records.h"
#include "xls_test_files.h"

namespace tabrovia::xls {
namespace {

using namespace xls;
using namespace xls_test;

// Reads only the first record, so the stream must begin with the string table; its CONTINUE
// records arrive joined to it. The strings are copied out because the pool ends with this
// function. A biff_error passes through to the caller, which the test of broken strings relies on.
std::vector<std::string> strings_of(const bytes& stream) {
    biff_record_reader reader(stream, 0);
    biff_record record;
    EXPECT_TRUE(reader.next(record));
    string_pool pool;
    read_shared_strings(record, pool);
    std::vector<std::string> all;
    for (std::uint32_t i = 0; i < pool.size(); ++i) all.emplace_back(pool[i]);
    return all;
}

TEST(xls_records, joins_continue_records_and_tells_where_each_begins) {
    const bytes stream = cat({record(0x00FC, data().raw("ab")), record(0x003C, data().raw("cd")),
                              record(0x003C, data().raw("e")), record(0x0203, data().f64(2.5))});
    biff_record_reader reader(stream, 0);
    biff_record record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.type, 0x00FC);
    EXPECT_EQ(std::string(record.data.begin(), record.data.end()), "abcde");
    // The starts are positions in the joined data, not in the stream: "ab" fills 0 and 1, "cd"
    // begins at 2 and "e" at 4.
    EXPECT_EQ(std::vector<std::size_t>(record.continue_starts.begin(), record.continue_starts.end()),
              (std::vector<std::size_t>{2, 4}));
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.type, 0x0203);
    // The offset counts stream bytes, headers included: three records with 4-byte headers and 2, 2
    // and 1 bytes of data put this one at 17.
    EXPECT_EQ(record.offset, 6u + 6u + 5u);
    EXPECT_TRUE(record.continue_starts.empty());
    record_cursor in(record);
    EXPECT_EQ(in.f64(), 2.5);
    EXPECT_FALSE(reader.next(record));
}

TEST(xls_records, lengths_past_the_stream_are_refused_naming_the_record) {
    const bytes whole = cat({record(0x0203, data().f64(1)), record(0x003C, data().raw("xyz"))});
    struct bad_case {
        const char* what;
        bytes stream;
        const char* message;
    };
    // The whole stream is 19 bytes: 4 + 8 for the NUMBER, then 4 + 3 for the CONTINUE at offset
    // 12. The cuts leave 3 bytes of a 4-byte header, 5 of 8 data bytes, and 2 of 3 in the
    // CONTINUE.
    const bad_case cases[] = {
        {"header cut short", bytes(whole.begin(), whole.begin() + 3), "inside a record header at offset 0"},
        {"record cut short", bytes(whole.begin(), whole.begin() + 9), "NUMBER (0x0203) at offset 0 claims 8 bytes"},
        {"continue cut short", bytes(whole.begin(), whole.end() - 1), "CONTINUE (0x003C) at offset 12 claims 3 bytes"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        biff_record_reader reader(c.stream, 0);
        biff_record record;
        try {
            // One call is enough even for the damaged CONTINUE, because it is joined while the
            // record before it is being read.
            reader.next(record);
            ADD_FAILURE() << "no error";
        } catch (const biff_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(xls_records, a_field_past_the_end_of_its_record_is_refused) {
    const bytes stream = record(0x027E, data().u16(1).u16(2));
    biff_record_reader reader(stream, 0);
    biff_record record;
    ASSERT_TRUE(reader.next(record));
    record_cursor in(record);
    // Takes all four bytes of the record, both u16 values at once, so the next read has nothing
    // left.
    in.u32();
    EXPECT_THROW(in.u16(), biff_error);
}

TEST(xls_shared_strings, strings_split_across_continue_records) {
    // A split inside the characters is followed by a fresh option byte, which may change their
    // width; a split inside the runs is not. For "xy", option 0x0C announces 2 runs of 4 bytes and
    // 6 phonetic bytes. The first run ends one record, and the second opens the next, followed by
    // "PH" and four zero bytes.
    const bytes stream = cat({
        record(0x00FC, data()
                           .u32(9).u32(5)
                           .str("Hello")
                           // "abcł": two compressed characters, then UTF-16 after the split
                           .u16(4).u8(0x00).raw("ab")),
        record(0x003C, data()
                           .u8(0x01).utf16(u"c\u0142")
                           // UTF-16 switching back to one byte a character
                           .u16(3).u8(0x01).utf16(u"\u00E9")),
        record(0x003C, data()
                           .u8(0x00).raw("tu")
                           // rich text with a phonetic block, split inside the runs
                           .u16(2).u8(0x0C).u16(2).u32(6).raw("xy").u32(0x00010000)),
        record(0x003C, data().u32(0x00020001).raw("PH").u32(0)),
        // a string that begins exactly at a CONTINUE: no option byte in front of it
        record(0x003C, data().str("z")),
    });
    EXPECT_EQ(strings_of(stream),
              (std::vector<std::string>{"Hello", "abc\u0142", "\u00E9tu", "xy", "z"}));
}

TEST(xls_shared_strings, a_count_larger_than_the_table_reads_what_is_there) {
    // Real files claim more strings than they hold; the references decide.
    const bytes stream = record(0x00FC, data().u32(40).u32(40).str("one").str("two"));
    EXPECT_EQ(strings_of(stream), (std::vector<std::string>{"one", "two"}));
}

// Running out of data between two strings ends the table quietly, but running out inside one is an
// error. Here 3 of 5 characters are present, 70 runs would need 280 bytes, and a two-byte
// character is cut in half by a CONTINUE.
TEST(xls_shared_strings, broken_strings_are_refused) {
    const bytes cases[] = {
        record(0x00FC, data().u32(1).u32(1).u16(5).u8(0).raw("abc")),         // past the end
        record(0x00FC, data().u32(1).u32(1).u16(2).u8(8).u16(70).raw("ab")),  // runs past the end
        cat({record(0x00FC, data().u32(1).u32(1).u16(2).u8(1).u8('a')),         // half a character
             record(0x003C, data().u8(1).utf16(u"bc"))}),
    };
    for (const bytes& stream : cases) EXPECT_THROW(strings_of(stream), biff_error);
}

TEST(xls_rk, the_four_forms) {
    struct rk_case {
        std::uint32_t rk;
        double value;
    };
    // Bit 0 asks for division by 100 and bit 1 marks an integer in the upper 30 bits. So -20 | 2
    // holds -20 / 4 = -5, and 0x405EC000 is the top of the double 123, which bit 0 turns into
    // 1.23.
    const rk_case cases[] = {
        {0x3FF00000, 1.0},                                       // high bits of a double
        {0x405EC000 | 1, 1.23},                                  // the same, divided by 100
        {(1200455u << 2) | 2, 1200455},                          // 30-bit integer
        {(1200455u << 2) | 3, 12004.55},                         // integer divided by 100
        {static_cast<std::uint32_t>(-20) | 2, -5},               // negative integer
        {static_cast<std::uint32_t>(-1234 * 4) | 3, -12.34},     // negative integer / 100
    };
    // Compared exactly, without a tolerance, so even a rounding difference in the last bit fails.
    for (const rk_case& c : cases) EXPECT_EQ(rk_number(c.rk), c.value) << std::hex << c.rk;
}

TEST(xls_codepage, every_code_page_the_reader_names_is_one_iconv_knows) {
    int known = 0;
    for (int codepage = 0; codepage < 65536; ++codepage) {
        if (!iconv_name_of_codepage(codepage)) continue;
        ++known;
        EXPECT_NO_THROW(codepage_decoder{codepage}) << codepage;
    }
    // Keeps the loop from passing with hardly a code page named.
    EXPECT_GT(known, 30);
    EXPECT_THROW(codepage_decoder{10006}, biff_error);  // Mac Greek: glibc has no table
}

TEST(xls_codepage, double_byte_texts_and_bytes_without_a_character) {
    codepage_decoder shift_jis(932);
    std::string out;
    const std::uint8_t text[] = {'a', 0x82, 0xA0, 0x82};  // "a", HIRAGANA A, half a character
    shift_jis.append(text, out);
    // The lone lead byte at the end becomes one replacement character instead of being dropped.
    EXPECT_EQ(out, "a\u3042\uFFFD");
    codepage_decoder ascii(367);
    // append adds to what the string already holds, so the earlier text has to go first.
    out.clear();
    const std::uint8_t high[] = {'x', 0xE9, 'y'};
    ascii.append(high, out);
    EXPECT_EQ(out, "x\uFFFDy");
}

}  // namespace
}  // namespace tabrovia::xls
