// Workbooks that are not regular files: a pipe, a FIFO, standard input are read whole into
// memory and then read as usual; a directory is refused with the system's reason.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engines/workbook.h"
#include "test_files.h"
#include "xls_test_files.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

using testing_support::one_sheet;
using testing_support::write_zip;

// Writes `bytes` into the write end of a pipe on a thread of its own, then closes it.
class pipe_writer {
public:
    explicit pipe_writer(std::string bytes) {
        if (::pipe(ends_) != 0) throw std::runtime_error("pipe failed");
        thread_ = std::thread([this, b = std::move(bytes)] {
            for (std::size_t done = 0; done < b.size();) {
                const ssize_t n = ::write(ends_[1], b.data() + done, b.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(ends_[1]);
        });
    }
    ~pipe_writer() {
        thread_.join();
        ::close(ends_[0]);
    }
    int read_end() const { return ends_[0]; }

private:
    int ends_[2] = {-1, -1};
    std::thread thread_;
};

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string first_cell(workbook& book) {
    book.activate(0);
    return std::string(book.cell(1, 1).text);
}

class workbook_input : public ::testing::Test {
protected:
    void SetUp() override {
        write_zip(xlsx, one_sheet("<row><c t=\"inlineStr\"><is><t>piped</t></is></c></row>"));
        const auto stream = xls_test::workbook_stream(
            {}, {{"Data", xls_test::record(0x0204, xls_test::data().cell(0, 0).str("old"))}});
        const auto compound = xls_test::xls_file(stream);
        std::ofstream(xls, std::ios::binary)
            .write(reinterpret_cast<const char*>(compound.data()),
                   static_cast<std::streamsize>(compound.size()));
    }

    test::temp_dir dir;
    std::string xlsx = dir.file("book.xlsx");
    std::string xls = dir.file("book.xls");
};

TEST_F(workbook_input, a_pipe_is_read_whole_then_as_usual) {
    for (const auto& [path, text] : {std::pair{xlsx, "piped"}, std::pair{xls, "old"}}) {
        SCOPED_TRACE(path);
        {
            // Standard input, as "-" gives it.
            pipe_writer pipe(file_bytes(path));
            const auto book = open_workbook(pipe.read_end(), "-");
            EXPECT_EQ(book->path(), "-");
            EXPECT_EQ(first_cell(*book), text);
        }
        {
            // Process substitution: a path of the pipe.
            pipe_writer pipe(file_bytes(path));
            const auto book = open_workbook("/dev/fd/" + std::to_string(pipe.read_end()));
            EXPECT_EQ(first_cell(*book), text);
        }
    }
}

TEST_F(workbook_input, a_fifo_with_a_writer_is_read_whole) {
    const std::string fifo = dir.file("book.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << file_bytes(xlsx); });
    const auto book = open_workbook(fifo);
    writer.join();
    EXPECT_EQ(first_cell(*book), "piped");
}

TEST_F(workbook_input, a_directory_is_refused_with_the_systems_reason) {
    const std::string folder = dir.file("folder.xlsx");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    try {
        open_workbook(folder);
        FAIL() << "a directory opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + folder + "\". Is a directory");
    }
}

TEST_F(workbook_input, what_is_no_workbook_is_refused_from_a_pipe_too) {
    pipe_writer pipe("just text");
    try {
        open_workbook(pipe.read_end(), "-");
        FAIL() << "text opened as a workbook";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"-\" is not an Excel workbook (neither an .xlsx zip archive nor an .xls "
                  "compound file)");
    }
}

// A bare BIFF2 to BIFF4 stream, which Excel 2.1 to 4.0 wrote and other readers open, is told
// apart from what is no workbook at all, with the way to make it readable.
TEST_F(workbook_input, an_early_excel_worksheet_is_named_as_such) {
    for (const char version : {'\x00', '\x02', '\x04'}) {
        const std::string path = dir.file("old.xls");
        // Its BOF record: the number, the length (6), the version and a worksheet's type.
        std::ofstream(path, std::ios::binary)
            << std::string{'\x09', version, '\x06', '\0', '\0', '\0', '\x10', '\0'};
        try {
            open_workbook(path);
            FAIL() << "a BIFF stream opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "\"" + path + "\" is an Excel 2.1 to 4.0 worksheet, which is not read: "
                      "save it again in a spreadsheet program (as .xlsx or .xls) to make it "
                      "readable");
        }
    }
}

}  // namespace
}  // namespace tabrovia
