// libFuzzer target of the fast piece scanner: every input is taken as a worksheet part and as
// a shared-string table, cut at every item, and each piece read by the scanner and by expat.
// Wherever the scanner reads a piece, expat must read it to the same events; a difference
// aborts, as a crash would.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "engines/piece_readings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tabrovia::xlsx;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    for (const auto& [item, depth] : {std::pair{"row", 2}, std::pair{"si", 1}}) {
        const piece_comparison c = compare_piece_readings(xml, item, depth);
        if (!c.difference.empty()) {
            std::fputs(c.difference.c_str(), stderr);
            std::abort();
        }
    }
    return 0;
}
