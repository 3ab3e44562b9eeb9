// libFuzzer target of the check that walks deflate data ahead of ISA-L, against zlib: data
// that zlib inflates to its end must pass the check whole, in chunks of any size, and data that
// zlib refuses must be refused, but where zlib finds a distance reaching back before the
// output's start, which ISA-L refuses as well and the check does not look for. The first byte
// of the input picks the chunk size.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engines/xlsx/deflate_check.h"

namespace {

struct zlib_reading {
    bool ended = false;      // the final block ended
    bool too_far = false;    // a distance reached back past the start
};

zlib_reading inflate_with_zlib(const std::uint8_t* data, std::size_t size) {
    zlib_reading out;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) std::abort();
    static unsigned char sink[1 << 16];
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            out.ended = true;
            break;
        }
        if (result != Z_OK) {
            out.too_far = z.msg != nullptr && std::strcmp(z.msg, "invalid distance too far back") == 0;
            break;
        }
    }
    inflateEnd(&z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t chunk = 1 + std::size_t{data[0]} * 37;
    ++data;
    --size;
    const zlib_reading zlib = inflate_with_zlib(data, size);

    tabrovia::xlsx::deflate_check check;
    std::string passed;
    for (std::size_t at = 0;;) {
        const std::size_t n = size - at < chunk ? size - at : chunk;
        const bool last = n == 0;
        const auto given = check.pass(data + at, n, last);
        passed.append(reinterpret_cast<const char*>(given.data()), given.size());
        at += n;
        if (check.refused() || last) break;
    }
    if (zlib.ended && (check.refused() || passed.size() != size ||
                       std::memcmp(passed.data(), data, size) != 0))
        std::abort();  // zlib takes what the check refused or did not pass whole
    if (!zlib.ended && !zlib.too_far && !check.refused()) std::abort();  // zlib refuses it
    return 0;
}
