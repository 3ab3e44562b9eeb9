#pragma once
// Appends UTF-16 code units and Latin-1 bytes to a UTF-8 string. A surrogate pair may arrive in
// two calls (a string split across records); a lone surrogate becomes U+FFFD.

#include <cstdint>
#include <string>

namespace tabrovia::xls {

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class utf16_to_utf8 {
public:
    explicit utf16_to_utf8(std::string& out) : out_(out) {}
    utf16_to_utf8(const utf16_to_utf8&) = delete;
    utf16_to_utf8& operator=(const utf16_to_utf8&) = delete;
    ~utf16_to_utf8() { flush(); }

    void put(char16_t unit) {
        if (high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                append_utf8(out_, 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (unit - 0xDC00));
                high_ = 0;
                return;
            }
            flush();
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            append_utf8(out_, 0xFFFD);
        else
            append_utf8(out_, unit);
    }

    // A high surrogate still waiting for its pair has none.
    void flush() {
        if (high_ != 0) append_utf8(out_, 0xFFFD);
        high_ = 0;
    }

private:
    std::string& out_;
    char16_t high_ = 0;
};

}  // namespace tabrovia::xls
