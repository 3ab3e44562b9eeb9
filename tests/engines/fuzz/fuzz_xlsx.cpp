// libFuzzer target of the .xlsx reader: every input is written to a file, opened as a workbook
// and read whole. Refusing an input with an exception is fine; a crash, a sanitizer report, a
// hang or runaway memory is a finding.

#include <cstdint>
#include <exception>

#include "engines/workbook.h"
#include "fuzz_input_file.h"
#include "reader_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tabrovia::fuzzing::write_input_file(data, size);
    try {
        auto book = tabrovia::open_workbook(tabrovia::fuzzing::input_file());
        for (std::size_t i = 0; i < book->worksheet_names().size(); ++i) {
            book->activate(static_cast<int>(i));
            const auto used = book->used();
            for (int row = 1; row <= used.rows; ++row) {
                if (!book->row_has_values(row)) continue;
                for (int col = 1; col <= used.cols; ++col) book->cell(row, col);
            }
            // An earlier row again: the reader starts its stream over.
            book->cell(1, 1);
            tabrovia::fuzzing::check_reader_agreement(*book, 1 << 16);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
