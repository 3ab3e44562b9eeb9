// libFuzzer target of the fast piece scanner: every input is taken as a worksheet part and as
// a shared-string table, cut at every item, and each piece read by the scanner and by expat.
// Wherever the scanner reads a piece, expat must read it to the same events; a difference
// aborts, as a crash would.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/piece_readings.h"
#include "fuzz_input_file.h"
#include "zip_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tabrovia::xlsx;
    testing_support::write_zip(fuzzing::input_file(),
                               {{"part.xml", std::string(reinterpret_cast<const char*>(data), size)}});
    const zip_archive archive(fuzzing::input_file());
    for (const auto& [item, depth] : {std::pair{"row", 2}, std::pair{"si", 1}}) {
        const piece_comparison c = compare_piece_readings(archive, "part.xml", item, depth);
        if (!c.difference.empty()) {
            std::fputs(c.difference.c_str(), stderr);
            std::abort();
        }
    }
    return 0;
}
