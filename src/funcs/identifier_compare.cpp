#include "identifier_compare.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tabrovia {

// ICU's simple lower-case mapping is a newer Unicode's than the server's tables: it also joins
// the few letters added since ("ẞ" and "ß"), which only makes a name numbered that the server
// would have taken, never the reverse.
std::string identifier_key(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {  // not UTF-8: the bytes stand for themselves
            key.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        c = u_tolower(c);
        char out[U8_MAX_LENGTH];
        std::int32_t n = 0;
        U8_APPEND_UNSAFE(out, n, c);
        key.append(out, static_cast<std::size_t>(n));
    }
    return key;
}

bool same_identifier(std::string_view a, std::string_view b) {
    return identifier_key(a) == identifier_key(b);
}

}  // namespace tabrovia
