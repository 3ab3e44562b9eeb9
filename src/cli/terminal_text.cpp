/*
 * Makes foreign text harmless to print by writing its control bytes as hex, and finds how wide the
 * terminal is.
 */
#include "terminal_text.h"

#include <sys/ioctl.h>

namespace tabrovia {

namespace {

void append_escape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

}  // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Tab and newline are escaped too, so a caller adds its own line end after escaping.
        if (byte < 0x20 || byte == 0x7F) {
            append_escape(out, byte);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: CSI (U+009B) and its kin act like ESC sequences.
            append_escape(out, byte);
            // Steps over the second byte as well: C2 9B becomes \xc2\x9b, whereas C2 A9 (©) is
            // copied.
            append_escape(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

int terminal_width(std::FILE* out) {
    winsize size{};
    // A pipe or file fails the call, and a terminal may report 0 columns; both get the default.
    if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace tabrovia
