// tabrovia-convert and the files it is given: output that would destroy the workbook, workbooks
// that are not regular files, and messages that name the place of a fault once and show a
// hostile text's control characters escaped.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "run_convert.h"
#include "test_workbooks.h"
#include "xls_test_files.h"
#include "zip_fixture.h"

namespace tabrovia::test {
namespace {

class ConvertInputs : public ::testing::Test {
protected:
    void SetUp() override {
        write_xlsx(book, {{"Data", {{std::string("id")}, {1.0}}}});
        original = read_file(book);
    }

    temp_dir dir;
    std::string book = dir.file("book.xlsx");
    std::string original;
};

TEST_F(ConvertInputs, OutputOverTheWorkbookIsRefusedBeforeAnythingIsWritten) {
    ::mkdir(dir.file("sub").c_str(), 0700);
    const std::string link = dir.file("link.xlsx");
    ASSERT_EQ(::link(book.c_str(), link.c_str()), 0);
    for (const std::string& output : {book, dir.file("sub/../book.xlsx"), link}) {
        const process_result r = run_convert({"-o", output, book});
        EXPECT_EQ(r.status, 2) << output;
        EXPECT_NE(r.err.find("the output file \"" + output + "\" is the workbook itself"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(book), original);
    }
    // Standard input read from the very file named for the output, and the last of several
    // workbooks.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", book, "-"}, {"-o", book, dir.file("other.xlsx"), book}}) {
        const process_result r = run_convert(args, {}, book);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(read_file(book), original);
    }
}

TEST_F(ConvertInputs, WorkbooksThatAreNoRegularFilesAreReadWhole) {
    const std::string out = dir.file("out.SQL");
    process_result r = run_convert({"--list-sheets", "-"}, {}, book);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Data\n");

    const std::string fifo = dir.file("book.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << original; });
    r = run_convert({"--names", "-o", out, fifo});
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(out).ends_with("insert into `new_table` values('1' );")) << read_file(out);

    const std::string folder = dir.file("folder.xlsx");
    ::mkdir(folder.c_str(), 0700);
    r = run_convert({"--list-sheets", folder});
    EXPECT_EQ(r.status, 1);
    // The workbook named once.
    EXPECT_EQ(r.err, "Cannot open file \"" + folder + "\". Is a directory\n");
}

TEST_F(ConvertInputs, AFaultInASheetNamesTheWorkbookOnceTheSheetAndTheCell) {
    std::string strings;
    for (int i = 0; i < 90; ++i) strings += "<si><t>s" + std::to_string(i) + "</t></si>";
    const std::string orders = dir.file("orders.xlsx");
    testing_support::write_zip(
        orders, testing_support::one_sheet("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>91</v></c></row>",
                                           strings));
    const process_result r = run_convert({"-o", dir.file("out.SQL"), orders});
    EXPECT_EQ(r.status, 1);
    // One line: the command line prints no "Could not open this File!" of the window's.
    EXPECT_EQ(r.err, orders + ", sheet \"Sheet1\", cell B2: refers to shared string 91, but the "
                              "table holds 90\n");
}

TEST_F(ConvertInputs, ControlCharactersReachNoTerminalRaw) {
    // A sheet name that would clear the screen, in an .xls workbook (XML can't hold ESC).
    const auto compound = xls_test::xls_file(xls_test::workbook_stream(
        {}, {{"Evil\x1b[2J", xls_test::record(0x0203, xls_test::data().cell(0, 0).f64(1))}}));
    const std::string evil = dir.file("evil.xls");
    std::ofstream(evil, std::ios::binary)
        .write(reinterpret_cast<const char*>(compound.data()),
               static_cast<std::streamsize>(compound.size()));

    // Into a pipe the names go as they are; onto a terminal escaped.
    process_result r = run_convert({"--list-sheets", evil});
    EXPECT_EQ(r.out, "Evil\x1b[2J\n");
    r = run_convert_on_terminal({"--list-sheets", evil}, "never shown", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Evil\\x1b[2J\r\n");

    // Messages on standard error always.
    r = run_convert({"--sheet", "\x1b]0;title\x07", "--show-fields", evil});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"\\x1b]0;title\\x07\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

TEST_F(ConvertInputs, AnUnknownSheetIsRefusedListingTheSheets) {
    const std::string two = dir.file("two.xlsx");
    write_xlsx(two, {{"Orders", {{1.0}}}, {"Más", {{2.0}}}});
    const process_result r = run_convert({"--sheet", "Nope", "-o", dir.file("out.SQL"), two});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, two + ": there is no worksheet named or numbered \"Nope\"; the workbook has "
                           "2 worksheets: \"Orders\", \"Más\"\n");
    EXPECT_FALSE(file_exists(dir.file("out.SQL")));
}

// libgsf's own complaints about a damaged compound file ("libgsf:msole-CRITICAL **: ...") are
// caught: the user sees one line, naming the file once.
TEST_F(ConvertInputs, LibraryDiagnosticsReachTheTerminalOnlyAsOneMessage) {
    const std::string damaged =
        TABROVIA_FIXTURES_DIR "/../../engines/fixtures/xls-damaged-directory.xls";
    // libgsf loses a few hundred bytes of such a file's directory: a sanitized converter lets
    // that pass, as the readers' own tests do.
    const std::string suppressions = dir.file("libgsf_leak.supp");
    std::ofstream(suppressions) << "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
    const process_result r = run_convert({"-o", dir.file("out.SQL"), damaged},
                                         {{"LSAN_OPTIONS", "suppressions=" + suppressions + ":print_suppressions=0"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("**"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_TRUE(r.err.starts_with("\"" + damaged + "\": ")) << r.err;
    EXPECT_EQ(r.err.find(damaged, 2), std::string::npos) << "named once: " << r.err;
    EXPECT_NE(r.err.find("(libgsf: "), std::string::npos) << r.err;
}

// An endless stream that is no workbook is refused from its first bytes, not read into memory.
TEST_F(ConvertInputs, InputThatIsNoWorkbookIsRefusedFromItsFirstBytes) {
    const std::string out = dir.file("out.SQL");
    for (const auto& [workbook, input] : {std::pair<std::string, std::string>{"/dev/zero", "/dev/null"},
                                          {"-", "/dev/zero"}}) {
        const process_result r = run_convert({"-o", out, workbook}, {}, input);
        EXPECT_EQ(r.status, 1) << workbook;
        EXPECT_EQ(r.err, "\"" + workbook + "\" is not an Excel workbook (neither an .xlsx zip "
                                           "archive nor an .xls compound file)\n");
        EXPECT_FALSE(file_exists(out));
    }
}

}  // namespace
}  // namespace tabrovia::test
