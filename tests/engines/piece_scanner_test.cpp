// The fast piece scanner must give exactly expat's events wherever it reads a piece, and leave
// every form it does not know to expat. Each case is a part cut at every item; every worksheet
// and shared-string table of the corpus is read both ways too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/xlsx/part_limits.h"
#include "engines/xlsx/workbook_part.h"
#include "corpus_xlsx_files.h"
#include "piece_readings.h"
#include "engines/xlsx/zip_archive.h"
#include "zip_fixture.h"

namespace tabrovia::xlsx {
namespace {

// A case marked unsure needs at least one piece left to expat, not all of them, so it still passes
// when its other pieces are scanned.
enum class expect { scanned, unsure };

struct scan_case {
    const char* name;
    std::string rows;  // the sheet data's rows; the first row is read by expat as the head
    expect outcome;    // whether every piece is scanned, or some are left to expat
};

// Wraps a case's rows in a complete worksheet part. The empty row 1 put in front keeps the rows
// under test out of the head, so a case numbers its own rows from 2. The closing tags follow the
// rows directly, so a case that leaves an element open or closes the root itself makes the whole
// part malformed.
std::string sheet(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"" +
           std::string(testing_support::main_ns) + "\"><sheetData><row r=\"1\"/>" + rows +
           "</sheetData></worksheet>";
}

// Builds nesting too deep to write out by hand: 70 opening tags followed by 70 closing ones stay
// well-formed. A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class scanner_matches_expat : public ::testing::TestWithParam<scan_case> {};

// Reads one case both ways and checks three things: that the readings agree, how many pieces were
// left to expat, and that the scanner did some of the work.
TEST_P(scanner_matches_expat, on_every_piece) {
    const piece_comparison c = compare_piece_readings(sheet(GetParam().rows), "row", 2);
    // Checked for both outcomes: leaving a piece to expat must not change the events either, even
    // where the XML is malformed.
    EXPECT_EQ(c.difference, "");
    switch (GetParam().outcome) {
    case expect::scanned: EXPECT_EQ(c.unsure, 0u); break;
    case expect::unsure: EXPECT_GT(c.unsure, 0u); break;
    }
    // Holds for the unsure cases too. Without it, a scanner that gave up on every piece would pass
    // them all, since expat's events agree with themselves.
    EXPECT_GT(c.scanned, 0u);
}

// Several cases sit on either side of one boundary, so a change to the scanner should keep both.
// The bytes EF BF BD (U+FFFD) are scanned, while EF BF BE (U+FFFE) is not. A carriage return
// written as a reference, &#13;, is scanned, while a literal one is left to expat. Text may hold
// ]] but not ]]>. C0 AF is a two-byte spelling of the slash, and ED A0 80 encodes the surrogate
// D800. The case names become test names through the lambda at the end, so they must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    pieces, scanner_matches_expat,
    ::testing::Values(
        scan_case{"plain_cells",
                  "<row r=\"2\" spans=\"1:3\"><c r=\"A2\" s=\"1\" t=\"s\"><v>0</v></c>"
                  "<c r=\"B2\"><f>A1+1</f><v>2.5</v></c><c r='C2' t=\"inlineStr\"><is><t "
                  "xml:space=\"preserve\"> x </t></is></c></row>\n<row r=\"3\" ><c r=\"A3\" />"
                  "</row><row r=\"4\"/>",
                  expect::scanned},
        scan_case{"entities_and_character_references",
                  "<row r=\"2\"><c t=\"inlineStr\"><is><t>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;"
                  "&#x1F600;&#13;&#9;</t></is></c></row>",
                  expect::scanned},
        scan_case{"utf8_text_and_attributes",
                  "<row r=\"2\" note=\"caf\xc3\xa9\"><c t=\"inlineStr\"><is><t>\xe2\x82\xac "
                  "\xf0\x9f\x98\x80 \xef\xbf\xbd ]]</t></is></c></row>",
                  expect::scanned},
        scan_case{"rich_text_runs",
                  "<row r=\"2\"><c t=\"inlineStr\"><is><r><rPr><b/></rPr><t>a</t></r><r><t>b</t>"
                  "</r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></is></c></row>",
                  expect::scanned},
        // Forms left to expat, which reads them or refuses them.
        scan_case{"a_comment", "<row r=\"2\"><!-- <row r=\"9\"> --></row>", expect::unsure},
        scan_case{"cdata", "<row r=\"2\"><c t=\"str\"><v><![CDATA[<x>]]></v></c></row>", expect::unsure},
        scan_case{"a_processing_instruction", "<row r=\"2\"><?pi x?></row>", expect::unsure},
        scan_case{"a_prefixed_element", "<row r=\"2\"><x:c xmlns:x=\"u\"/></row>", expect::unsure},
        scan_case{"a_carriage_return", "<row r=\"2\">\r\n</row>", expect::unsure},
        scan_case{"white_space_in_an_attribute", "<row r=\"2\"><c spans=\"1:\t2\"/></row>", expect::unsure},
        scan_case{"a_reference_in_an_attribute", "<row r=\"2\"><c x=\"&amp;\"/></row>", expect::unsure},
        scan_case{"an_unknown_entity", "<row r=\"2\">&nbsp;</row>", expect::unsure},
        scan_case{"a_forbidden_character_reference", "<row r=\"2\">&#1;</row>", expect::unsure},
        scan_case{"a_surrogate_reference", "<row r=\"2\">&#xD800;</row>", expect::unsure},
        scan_case{"a_control_character", "<row r=\"2\">\x01</row>", expect::unsure},
        scan_case{"invalid_utf8", "<row r=\"2\">\xc3\x28</row>", expect::unsure},
        scan_case{"an_overlong_utf8_form", "<row r=\"2\">\xc0\xaf</row>", expect::unsure},
        scan_case{"a_utf8_surrogate", "<row r=\"2\">\xed\xa0\x80</row>", expect::unsure},
        scan_case{"u_fffe", "<row r=\"2\">\xef\xbf\xbe</row>", expect::unsure},
        scan_case{"cdata_end_in_text", "<row r=\"2\">]]></row>", expect::unsure},
        scan_case{"a_duplicate_attribute", "<row r=\"2\"><c r=\"A2\" r=\"B2\"/></row>", expect::unsure},
        scan_case{"attributes_without_space", "<row r=\"2\"><c r=\"A2\"s=\"3\"/></row>", expect::unsure},
        scan_case{"an_unquoted_attribute", "<row r=\"2\"><c r=A2/></row>", expect::unsure},
        scan_case{"a_mismatched_end_tag", "<row r=\"2\"><c></d></row>", expect::unsure},
        scan_case{"an_end_tag_longer_than_the_name", "<row r=\"2\"><c></cc></row>", expect::unsure},
        scan_case{"a_less_than_in_an_attribute", "<row r=\"2\"><c x=\"<\"/></row>", expect::unsure},
        scan_case{"an_element_left_open", "<row r=\"2\"><c>", expect::unsure},
        scan_case{"junk_after_the_root", "<row r=\"2\"/></sheetData></worksheet>x", expect::unsure},
        scan_case{"deep_elements", "<row r=\"2\">" + repeated("<a>", 70) + repeated("</a>", 70) + "</row>",
                  expect::unsure},
        scan_case{"a_row_not_at_the_cut",
                  "<row r=\"2\"/><x><row r=\"3\"/></x><row r=\"4\"/>", expect::unsure}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the suite name because the parameterised cases are registered under the
// prefix "pieces/". It does not use the fixture class, so it has no GetParam().
TEST(scanner_matches_expat, on_shared_strings) {
    const piece_comparison c = compare_piece_readings(
        "<sst count=\"3\"><si><t>a</t></si><si><r><t xml:space=\"preserve\">b </t></r><r><rPr>"
        "<sz val=\"11\"/></rPr><t>c&amp;</t></r></si><si><t/></si>\n</sst>\n",
        "si", 1);
    EXPECT_EQ(c.difference, "");
    // One piece for each of the three si elements. The count is exact, so the empty t element and
    // the line breaks around the closing sst tag must stay within the scanner's forms.
    EXPECT_EQ(c.scanned, 3u);
    EXPECT_EQ(c.unsure, 0u);
}

// Unpacks a whole part into memory, since the comparison takes its text in one string. Only the
// bytes each read returned are appended, so short reads do no harm, and a read of zero ends the
// loop. The sheet limit is applied to shared-string tables as well.
std::string part_text(const zip_archive& archive, const std::string& part) {
    zip_archive::entry entry(archive, part, part_limits::sheet);
    std::string text;
    char buffer[65536];
    while (const std::size_t got = entry.read(buffer, sizeof buffer)) text.append(buffer, got);
    return text;
}

// Every worksheet and shared-string table of the corpus, read both ways piece by piece. Most
// pieces of real workbooks are in the scanner's forms; prefixed elements, carriage returns and
// the extensions after the sheet data are left to expat.
TEST(scanner_matches_expat, on_every_corpus_part) {
    const std::vector<std::string> books = test::corpus_xlsx_files();
    if (books.empty()) GTEST_SKIP() << "no workbook corpus at " << TABROVIA_CORPUS_DIR;
    // Summed over all books, because the ratio at the end is a claim about the corpus and not
    // about a single workbook.
    std::size_t scanned = 0, unsure = 0;
    for (const std::string& book : books) {
        SCOPED_TRACE(book);
        // The try stands inside the loop so that an exception ends only the current book. Pieces
        // already counted from that book stay in the totals.
        try {
            const zip_archive archive(book);
            const workbook_parts parts = read_workbook_parts(archive);
            // Pairs each part with the element it is cut at and the number passed along with it,
            // the same pairs as in the tests above: row with 2 for sheets, si with 1 for shared
            // strings.
            std::vector<std::pair<std::string, std::pair<const char*, int>>> items;
            for (const std::string& part : parts.sheet_parts) items.push_back({part, {"row", 2}});
            // A workbook need not have a shared-string table; an empty path means there is nothing
            // to read.
            if (!parts.shared_strings.empty()) items.push_back({parts.shared_strings, {"si", 1}});
            for (const auto& [part, item] : items) {
                const piece_comparison c =
                    compare_piece_readings(part_text(archive, part), item.first, item.second);
                EXPECT_EQ(c.difference, "") << part;
                scanned += c.scanned;
                unsure += c.unsure;
            }
        } catch (const std::runtime_error&) {
            // Refused as a whole (password-protected, not a workbook): nothing to compare.
        }
    }
    // The comparison is strict: 5 unsure pieces need at least 51 scanned ones. It also fails when
    // both totals are zero, so a corpus whose books were all refused does not pass unnoticed.
    EXPECT_GT(scanned, 10 * unsure) << scanned << " pieces scanned, " << unsure << " left to expat";
}

}  // namespace
}  // namespace tabrovia::xlsx
