#include "table_file_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tabrovia {
namespace {

bool kept_as_is(UChar32 c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The letters of the blocks the server's file-name encoding gives 3-byte forms: Latin-1
// Supplement to Cyrillic, Latin Extended Additional, Greek Extended, fullwidth Latin letters.
bool short_form(UChar32 c) {
    const bool in_blocks = (c >= 0x00C0 && c <= 0x052F) || (c >= 0x1E00 && c <= 0x1FFF) ||
                           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
    return in_blocks && u_isalpha(c);
}

}  // namespace

std::size_t table_file_name_bytes(std::string_view table) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.data());
    const auto length = static_cast<std::int32_t>(table.size());
    std::size_t total = 0;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        total += kept_as_is(c) ? 1 : short_form(c) ? 3 : 5;
    }
    return total;
}

}  // namespace tabrovia
