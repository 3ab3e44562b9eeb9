// libFuzzer target of the .xls reader: any bytes as a compound file, every worksheet activated
// and its cells read; and the same bytes as a bare workbook stream, which reaches the record
// layer without going through the container. A refusal (std::runtime_error) is the expected
// answer to bad input; anything else, a crash, a hang or a sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <glib.h>

#include "engines/xls/sheet_records.h"
#include "engines/xls/workbook_globals.h"
#include "engines/xls/xls_workbook.h"
#include "../libgsf_leak_suppressions.h"
#include "reader_agreement.h"

namespace {

void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Reads every cell of a used range, or for a very large one its first and last rows, so that
// one input stays fast.
void read_cells(tabrovia::workbook& book) {
    const tabrovia::used_range used = book.used();
    const bool whole = static_cast<long>(used.rows) * used.cols <= 1 << 18;
    for (int row = 1; row <= used.rows; ++row) {
        if (!whole && row > 2 && row < used.rows - 1) continue;
        for (int col = 1; col <= used.cols; ++col) {
            const tabrovia::cell_value v = book.cell(row, col);
            if (v.kind == tabrovia::cell_kind::text && v.text.empty()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libgsf reports damaged compound files on the console too; the refusal says enough.
    g_log_set_default_handler(quiet, nullptr);
    return 0;
}

void read_bare_stream(std::span<const std::uint8_t> stream) {
    tabrovia::xls::workbook_globals globals = tabrovia::xls::read_workbook_globals(stream);
    for (const std::size_t offset : globals.worksheet_offsets) {
        tabrovia::xls::sheet_cells cells(globals.shared_strings, globals.dates);
        tabrovia::xls::read_sheet_cells(stream, offset, globals, cells);
        const tabrovia::used_range used = cells.used();
        std::size_t cursor = 0;
        for (int row = 0; row < used.rows && row < 64; ++row)
            for (int col = 0; col < used.cols; ++col)
                cells.at(static_cast<std::uint32_t>(used.first_row - 1 + row),
                         static_cast<std::uint32_t>(used.first_col - 1 + col), cursor);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        read_bare_stream({data, size});
    } catch (const std::runtime_error&) {
    }
    try {
        const auto book = tabrovia::open_xls_workbook({data, size}, "fuzz.xls");
        const int sheets = static_cast<int>(book->worksheet_names().size());
        for (int i = 0; i < sheets; ++i) {
            book->activate(i);
            read_cells(*book);
            tabrovia::fuzzing::check_reader_agreement(*book, 1 << 16);
        }
        if (sheets > 1) {  // back to the first: a fresh decode of an earlier sheet
            book->activate(0);
            read_cells(*book);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
