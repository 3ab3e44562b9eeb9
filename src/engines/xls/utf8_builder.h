#pragma once
// Appends UTF-16 code units and Latin-1 bytes to a UTF-8 string. A surrogate pair may arrive in
// two calls (a string split across records); a lone surrogate becomes U+FFFD.

#include <cstdint>
#include <string>

#include "../utf8_text.h"

namespace tabrovia::xls {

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
