// libFuzzer target of reading parts in pieces: every input is taken as a worksheet part and as
// a shared-string table, and read with pieces cut at every item and without. The two readings
// must agree, whatever the part holds; a difference aborts, as a crash would.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engines/xlsx/cell_styles.h"
#include "engines/xlsx/shared_strings.h"
#include "engines/xlsx/sheet_cells.h"
#include "engines/xlsx/sheet_first_pass.h"
#include "engines/xlsx/sheet_store.h"
#include "engines/xlsx/xml_stream.h"
#include "engines/xlsx/zip_archive.h"
#include "engines/stored_cells_text.h"
#include "fuzz_input_file.h"
#include "zip_fixture.h"

namespace {

using namespace tabrovia;
using namespace tabrovia::xlsx;

std::string read_sheet(const zip_archive& archive, const shared_strings& strings, bool in_pieces) {
    const cell_styles styles;
    sheet_store store(strings, date_system::d1900);
    try {
        if (in_pieces) {
            read_first_pass(archive, "sheet.xml", "Sheet1", strings, styles, date_system::d1900, store, 1);
        } else {
            sheet_cells decoder(strings, styles, date_system::d1900, store);
            xml_stream(archive, "sheet.xml", UINT64_MAX, decoder, "Sheet1").run_to_end();
        }
        return stored_cells_text(store);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

std::string read_table(const zip_archive& archive, std::size_t piece_size) {
    try {
        const shared_strings table(archive, "sheet.xml", piece_size);
        std::string items;
        for (std::size_t i = 0; i < table.size(); ++i) (items += table[i]) += '\n';
        return items;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::write_zip(
        fuzzing::input_file(),
        {{"sheet.xml", std::string(reinterpret_cast<const char*>(data), size)},
         {"strings.xml", "<sst><si><t>one</t></si><si><t/></si><si><t>three</t></si></sst>"}});
    const zip_archive archive(fuzzing::input_file());
    const shared_strings strings(archive, "strings.xml");
    if (read_sheet(archive, strings, true) != read_sheet(archive, strings, false)) std::abort();
    // A table without a cut is read as one piece, as the plain reading of a small table is.
    if (read_table(archive, 1) != read_table(archive, SIZE_MAX)) std::abort();
    return 0;
}
