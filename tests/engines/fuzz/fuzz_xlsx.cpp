// libFuzzer target of the .xlsx reader: every input is written to a file, opened as a workbook
// and read whole. Refusing an input with an exception is fine; a crash, a sanitizer report, a
// hang or runaway memory is a finding.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "engines/workbook.h"

namespace {

const std::string& input_path() {
    static const std::string path = [] {
        std::string name = "/tmp/fuzz_xlsx_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) std::abort();
        close(fd);
        return name;
    }();
    return path;
}

void write_input(const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(input_path().c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_input(data, size);
    try {
        auto book = tabrovia::open_workbook(input_path());
        for (std::size_t i = 0; i < book->worksheet_names().size(); ++i) {
            book->activate(static_cast<int>(i));
            const auto used = book->used();
            for (int row = 1; row <= used.rows; ++row) {
                if (!book->row_has_values(row)) continue;
                for (int col = 1; col <= used.cols; ++col) book->cell(row, col);
            }
            // An earlier row again: the reader starts its stream over.
            book->cell(1, 1);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
