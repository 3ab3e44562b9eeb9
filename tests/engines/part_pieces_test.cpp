// Reading a part in pieces must give what one plain stream over it gives: for a worksheet the
// same cells and used range, for the shared strings the same items, or the same error. Each
// case, and every workbook of the corpus, is read with pieces cut at every item and compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/xlsx/cell_styles.h"
#include "engines/xlsx/shared_strings.h"
#include "engines/xlsx/sheet_cells.h"
#include "engines/xlsx/sheet_first_pass.h"
#include "engines/xlsx/sheet_store.h"
#include "engines/xlsx/workbook_part.h"
#include "engines/xlsx/xml_stream.h"
#include "engines/xlsx/zip_archive.h"
#include "corpus_xlsx_files.h"
#include "stored_cells_text.h"
#include "test_files.h"
#include "zip_fixture.h"

namespace tabrovia::xlsx {
namespace {

// What one reading gave, made comparable: cells and errors share one string, so a single
// comparison also catches one reading failing where the other succeeds. The kind keeps its default
// for a plain stream, and when an exception comes before read_first_pass returns.
struct reading {
    std::string result;  // stored_cells_text(), or the error's message
    first_pass_kind kind = first_pass_kind::in_one_stream;
};

// Reads worksheet `sheet` of the workbook at `path` in pieces, or in one plain stream.
reading read_sheet(const std::string& path, std::size_t sheet, bool in_pieces) {
    reading r;
    try {
        zip_archive archive(path);
        const workbook_parts parts = read_workbook_parts(archive);
        const shared_strings strings(archive, parts.shared_strings);
        const cell_styles styles(archive, parts.styles);
        const std::string& part = parts.sheet_parts.at(sheet);
        sheet_store store(strings, parts.dates);
        if (in_pieces) {
            // The 1 at the end is the piece size, small enough that a cut falls at every row, so
            // even a sheet of two rows tests how pieces are joined. Both branches pass the same
            // "Sheet1", whichever sheet is read, so that a message naming the sheet can't differ
            // for that reason.
            r.kind = read_first_pass(archive, part, "Sheet1", strings, styles, parts.dates, store, 1);
        } else {
            sheet_cells decoder(strings, styles, parts.dates, store);
            xml_stream(archive, part, UINT64_MAX, decoder, "Sheet1").run_to_end();
        }
        // Set only once the whole part is read: after an error the result holds the message alone,
        // not the cells stored before it.
        r.result = stored_cells_text(store);
    } catch (const std::runtime_error& e) {
        r.result = std::string("error: ") + e.what();
    }
    return r;
}

// The items of the shared-string table, each followed by '|', or the error's message.
std::string read_table(const std::string& path, const std::string& part, std::size_t piece_size) {
    try {
        // The archive is a temporary that ends with this statement, so the loop below must find
        // all the items in the table itself.
        const shared_strings table(zip_archive(path), part, piece_size);
        std::string items;
        // The closing '|' keeps empty items visible: "a", "" and "b" give "a||b|", where a plain
        // join would hide an empty last item.
        for (std::size_t i = 0; i < table.size(); ++i) (items += table[i]) += '|';
        return items;
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

// Writes a workbook of one sheet into a temporary folder of its own and reads it back either way.
// The suites for worksheets and for shared strings both build on it.
class sheet_first_pass : public ::testing::Test {
protected:
    // The sheet's XML replaces the one from one_sheet() as it stands, so that a case can hold
    // malformed XML or another encoding. Callers give strings_xml as bare <si> items, without the
    // element around them.
    void write(const std::string& sheet_xml, const std::string& strings_xml = "") {
        auto parts = testing_support::one_sheet("", strings_xml);
        parts["xl/worksheets/sheet1.xml"] = sheet_xml;
        testing_support::write_zip(path_, parts);
    }

    reading read(bool in_pieces) { return read_sheet(path_, 0, in_pieces); }

    // Must stay declared before path_, whose initializer calls it.
    test::temp_dir dir_;
    std::string path_ = dir_.file("book.xlsx");
};

// Puts elements on both sides of the sheet data, so that the first piece has something to pass
// before its rows and the last one has something to read after them. The dimension says A1
// whatever the rows hold.
std::string sheet(const std::string& data) {
    return std::string("<worksheet xmlns=\"") + testing_support::main_ns +
           "\"><dimension ref=\"A1\"/><sheetData>" + data +
           "</sheetData><mergeCells count=\"0\"/></worksheet>";
}

// The name becomes part of the test's name in gtest, so it must be unique in the suite and hold
// only letters, digits and underscores.
struct piece_case {
    const char* name;
    std::string xml;
    bool cut;  // whether the pieces are kept, or the part is read in one stream after all
};

class pieces_match_one_stream : public sheet_first_pass,
                                public ::testing::WithParamInterface<piece_case> {};

// The plain stream is the yardstick: a case gives no expected cells, only its XML and whether the
// cuts should hold.
TEST_P(pieces_match_one_stream, for_this_part) {
    // Three items, the middle one empty, give the valid indexes 0 to 2; the case with a string
    // past the table asks for index 3.
    write(GetParam().xml, "<si><t>shared one</t></si><si><t></t></si><si><t>x</t></si>");
    const reading plain = read(false);
    const reading pieces = read(true);
    EXPECT_EQ(pieces.result, plain.result);
    // A reading that fails has no kind to check, so `cut` has no effect in the cases that end in
    // an error.
    if (plain.result.starts_with("error")) return;
    EXPECT_EQ(pieces.kind, GetParam().cut ? first_pass_kind::in_pieces : first_pass_kind::in_one_stream);
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Gives a hundred rows with gaps between their numbers. The step comes to 3 each time, since 2 % 3
// is 2: rows 2, 5, 8 and so on up to 299, each with shared string 2 in column A and nothing in
// column B.
std::string many_rows() {
    std::string rows;
    for (int r = 2; r < 300; r += 1 + r % 3) {
        rows += "<row r=\"" + std::to_string(r) + "\" spans=\"1:4\">";
        rows += "<c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>" + std::to_string(r % 3) + "</v></c>";
        rows += "<c r=\"C" + std::to_string(r) + "\"><v>" + std::to_string(r * 1.5) + "</v></c>";
        // Rows 14, 35, 56 and so on get a text that reads "in <row> 14" in the cell. Its tag is
        // escaped in the XML, so no cut may fall there.
        if (r % 7 == 0)
            rows += "<c r=\"D" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>in &lt;row&gt; " +
                    std::to_string(r) + "</t></is></c>";
        rows += "</row>\n";
    }
    return rows;
}

// Cuts hold only if each piece can be read without the rows before it. Cells without references
// pass, as they are counted within their row, but a row without a number takes it from the row
// before, so those parts need one stream. A row tag in a comment spoils the cuts between rows, not
// ahead of the first real row. <rows/> must not be taken for a row because its name begins like
// one.
INSTANTIATE_TEST_SUITE_P(
    parts, pieces_match_one_stream,
    ::testing::Values(
        piece_case{"many_rows", sheet(many_rows()), true},
        piece_case{"no_rows", sheet(""), false},
        piece_case{"empty_rows_and_cells_without_references",
                   sheet("<row r=\"1\"/><row r=\"2\"><c><v>1</v></c><c><v>2</v></c></row>"
                         "<row r=\"4\"></row><row r=\"5\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>"),
                   true},
        piece_case{"prefixed_elements",
                   std::string("<x:worksheet xmlns:x=\"") + testing_support::main_ns +
                       "\"><x:sheetData><x:row r=\"1\"><x:c><x:v>1</x:v></x:c></x:row>"
                       "<x:row r=\"3\"><x:c><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>",
                   true},
        // Row tags that are not rows of the sheet data: a cut there is found out, and the part
        // read in one stream.
        piece_case{"row_tags_in_a_comment_before_the_rows",
                   sheet("<!-- <row r=\"1\"><c><v>9</v></c></row> --> <row r=\"2\"><c><v>2</v></c></row>"
                         "<row r=\"9\"><c><v>9</v></c></row> -->"),
                   true},
        piece_case{"row_tags_in_a_comment_between_rows",
                   sheet("<row r=\"1\"><c><v>1</v></c></row><!-- <row r=\"5\"><c><v>5</v></c></row> -->"
                         "<row r=\"2\"><c><v>2</v></c></row>"),
                   false},
        piece_case{"row_tags_in_cdata",
                   sheet("<row r=\"1\"><c t=\"inlineStr\"><is><t><![CDATA[<row r=\"7\"><c><v>5</v></c></row>]]>"
                         "</t></is></c></row><row r=\"2\"><c><v>2</v></c></row>"),
                   false},
        piece_case{"row_tags_in_a_processing_instruction",
                   sheet("<?pi <row r=\"5\"> ?><row r=\"1\"><c><v>1</v></c></row><?pi <row r=\"6\"> ?>"
                         "<row r=\"2\"><c><v>2</v></c></row>"),
                   false},
        piece_case{"rows_nested_in_other_elements",
                   sheet("<row r=\"1\"><c><v>1</v></c></row><group><row r=\"2\"><c><v>2</v></c></row>"
                         "</group><row r=\"3\"><c><v>3</v></c></row>"),
                   false},
        piece_case{"rows_deeper_than_any_workbook_holds",
                   "<worksheet>" + repeated("<a>", 100) +
                       "<sheetData><row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c>"
                       "</row></sheetData>" + repeated("</a>", 100) + "</worksheet>",
                   false},
        piece_case{"elements_named_like_rows",
                   sheet("<row r=\"1\"><c><v>1</v></c></row><rows/><row r=\"2\"><c><v>2</v></c></row>"),
                   true},
        piece_case{"rows_without_numbers",
                   sheet("<row><c><v>1</v></c></row><row><c><v>2</v></c></row><row><c><v>3</v></c></row>"),
                   false},
        piece_case{"another_encoding",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                       sheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>caf\xe9</t></is></c></row>"
                             "<row r=\"2\"><c><v>2</v></c></row>"),
                   false},
        // Faults: the message must be the one of the plain stream.
        piece_case{"rows_out_of_order_across_a_cut",
                   sheet("<row r=\"3\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"), false},
        piece_case{"a_bad_number_in_a_later_row",
                   sheet("<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>x</v></c></row>"), false},
        piece_case{"a_shared_string_past_the_table",
                   sheet("<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c t=\"s\"><v>3</v></c></row>"),
                   false},
        piece_case{"an_element_left_open",
                   sheet("<row r=\"1\"><c><v>1</v></c></row><b><row r=\"2\"><c><v>2</v></c></row>"), false},
        piece_case{"a_part_cut_short",
                   std::string("<worksheet><sheetData><row r=\"1\"><c><v>1</v></c></row><row r=\"2\">"),
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Which of the two uses `expected` has is told by the reading, not by the case, so the items of a
// table must not begin with "error".
struct table_case {
    const char* name;
    std::string items_xml;
    std::string expected;  // the items, each followed by '|', or a part of the error message
};

class shared_strings_in_pieces : public sheet_first_pass,
                                 public ::testing::WithParamInterface<table_case> {};

// Unlike the worksheet cases, these compare with texts written down here. The sheet has no rows,
// since only the table is read.
TEST_P(shared_strings_in_pieces, read_as_one_stream_reads_them) {
    write(sheet(""), GetParam().items_xml);
    const std::string items = read_table(path_, "xl/sharedStrings.xml", 1);
    // A wrong outcome fails on either side: items read where an error was due don't equal the
    // message, and an unexpected error doesn't contain the items.
    if (items.starts_with("error"))
        EXPECT_NE(items.find(GetParam().expected), std::string::npos) << items;
    else
        EXPECT_EQ(items, GetParam().expected);
}

// The runs of a rich item join, so "b" and "c" give "bc", while the phonetic "x" is dropped. In
// the case of gaps, "_x0041_b" shrinks from 8 bytes to 2 and the character reference from 9 to 4.
// The overlong text has 1,048,577 characters, one more than 1 << 20.
INSTANTIATE_TEST_SUITE_P(
    tables, shared_strings_in_pieces,
    ::testing::Values(
        table_case{"plain_rich_and_phonetic_items",
                   "<si><t>a</t></si><si><r><t>b</t></r><r><rPr/><t>c</t></r></si>"
                   "<si><t>d</t><rPh><t>x</t></rPh></si><si><t/></si><si><t>e&amp;</t></si>",
                   "a|bc|d||e&|"},
        table_case{"item_tags_in_comments_and_cdata",
                   "<si><t>a</t></si><!-- <si><t>no</t></si> --><si><t><![CDATA[<si><t>x]]></t></si>"
                   "<si><t>b</t></si>",
                   "a|<si><t>x|b|"},
        // Each piece writes its items where its XML starts, then they move down behind the
        // items before them: texts shorter than their XML leave gaps that must close.
        table_case{"escapes_and_references_shorter_than_their_xml",
                   "<si><t>_x0041_b</t></si><si><t>&#x1F600;</t></si><si><t/></si>"
                   "<si><t>c&lt;d</t></si><si><t>e</t></si>",
                   "Ab|\xF0\x9F\x98\x80||c<d|e|"},
        table_case{"an_item_left_open", "<si><t>a</t></si><si><t>b</t><si><t>c</t></si>",
                   "not well-formed XML"},
        table_case{"an_overlong_text",
                   "<si><t>a</t></si><si><t>" + std::string((1 << 20) + 1, 'a') + "</t></si>",
                   "32,767 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs while gtest sets up the tests, where nothing can be skipped yet. An empty list would give
// no test at all, so an empty path carries the news to the test body.
std::vector<std::string> corpus_workbooks() {
    std::vector<std::string> books = test::corpus_xlsx_files();
    if (books.empty()) books.push_back("");  // one test that says why it skips
    return books;
}

class corpus_pieces : public ::testing::TestWithParam<std::string> {};

// Errors count as results here too: a sheet that can't be read must fail with the same message
// both ways, and the loop goes on to the next. The kind isn't compared, since nothing says
// beforehand which sheets of the corpus can be cut.
TEST_P(corpus_pieces, match_one_stream) {
    if (GetParam().empty()) GTEST_SKIP() << "no workbook corpus at " << TABROVIA_CORPUS_DIR;
    workbook_parts parts;
    try {
        parts = read_workbook_parts(zip_archive(GetParam()));
    } catch (const std::runtime_error&) {
        return;  // refused as a whole: nothing to compare
    }
    for (std::size_t s = 0; s < parts.sheet_parts.size(); ++s)
        EXPECT_EQ(read_sheet(GetParam(), s, true).result, read_sheet(GetParam(), s, false).result)
            << "worksheet " << s + 1;
    // A small table is read as one piece by default.
    EXPECT_EQ(read_table(GetParam(), parts.shared_strings, 1),
              read_table(GetParam(), parts.shared_strings, part_limits::piece_size));
}

// Names come from the file name without its folder, so the workbooks must still differ after the
// replacement below: "a-b.xlsx" and "a b.xlsx" would both become "a_b_xlsx".
INSTANTIATE_TEST_SUITE_P(workbooks, corpus_pieces, ::testing::ValuesIn(corpus_workbooks()),
                         [](const auto& info) {
                             std::string name =
                                 std::filesystem::path(info.param).filename().string();
                             // The cast matters for names beyond ASCII: a negative char passed to
                             // std::isalnum is undefined behaviour.
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                                             '_');
                             // The empty path that stands for a lacking corpus has no file name,
                             // and gtest doesn't accept an empty test name.
                             return name.empty() ? std::string("none") : name;
                         });

}  // namespace
}  // namespace tabrovia::xlsx
