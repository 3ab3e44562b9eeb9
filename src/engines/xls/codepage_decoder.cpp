/*
 * Turns code page text into UTF-8 with one iconv descriptor, opened in the constructor and closed
 * in the destructor. The number from the workbook is first mapped to an iconv name, and a decoder
 * exists only if that name could be opened. append() may then be called for one text after
 * another: each call resets the descriptor, converts through a small stack buffer and flushes at
 * the end, so no state leaks from one text into the next.
 */
#include "codepage_decoder.h"

#include <cerrno>

#include "biff_records.h"

namespace tabrovia::xls {

const char* iconv_name_of_codepage(int codepage) {
    switch (codepage) {
        case 367: return "ASCII";
        case 437: return "CP437";
        case 737: return "CP737";
        case 775: return "CP775";
        case 850: return "CP850";
        case 852: return "CP852";
        case 855: return "CP855";
        case 857: return "CP857";
        case 858: return "CP858";
        case 860: return "CP860";
        case 861: return "CP861";
        case 862: return "CP862";
        case 863: return "CP863";
        case 864: return "CP864";
        case 865: return "CP865";
        case 866: return "CP866";
        case 869: return "CP869";
        case 874: return "CP874";
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1252: return "CP1252";
        case 1253: return "CP1253";
        case 1254: return "CP1254";
        case 1255: return "CP1255";
        case 1256: return "CP1256";
        case 1257: return "CP1257";
        case 1258: return "CP1258";
        case 1361: return "JOHAB";
        case 10000: return "MACINTOSH";
        case 10007: return "MAC-CYRILLIC";
        case 10029: return "MAC-CENTRALEUROPE";
        case 10079: return "MAC-IS";
        // Excel 5's own numbers for Mac Roman and Windows Latin 1 ([MS-XLS] 2.4.52).
        case 32768: return "MACINTOSH";
        case 32769: return "CP1252";
        default: return nullptr;
    }
}

codepage_decoder::codepage_decoder(int codepage) {
    const char* name = iconv_name_of_codepage(codepage);
    // An unlisted number is given iconv_open's own failure value, so the one test below covers
    // both it and a name that the platform's iconv does not support. As the constructor throws
    // then, the destructor never closes an invalid descriptor.
    cd_ = name ? iconv_open("UTF-8", name) : reinterpret_cast<iconv_t>(-1);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
        throw biff_error("its texts are in code page " + std::to_string(codepage) +
                         ", which this program cannot read");
    }
}

codepage_decoder::~codepage_decoder() { iconv_close(cd_); }

void codepage_decoder::append(std::span<const std::uint8_t> bytes, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for every text
    // iconv's signature wants a non-const pointer, but it only moves the pointer and does not
    // write to the input.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t in_left = bytes.size();
    char buffer[256];
    while (in_left > 0) {
        char* to = buffer;
        std::size_t to_left = sizeof buffer;
        const std::size_t done = iconv(cd_, &in, &in_left, &to, &to_left);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done != static_cast<std::size_t>(-1)) continue;
        // The buffer is full and has just been emptied into `out`, while `in` and `in_left`
        // already stand at the rest: 300 ASCII letters take two rounds, 256 and then 44.
        if (errno == E2BIG) continue;
        // An undefined byte, or a double-byte character cut off at the end of the text.
        out += "\xEF\xBF\xBD";
        // Stepping over a single byte guarantees progress and lets decoding resume at the very
        // next one.
        ++in;
        --in_left;
    }
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    // With no input, iconv writes out what it still holds back, for instance a letter kept in case
    // a combining mark follows.
    iconv(cd_, nullptr, nullptr, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
}

}  // namespace tabrovia::xls
