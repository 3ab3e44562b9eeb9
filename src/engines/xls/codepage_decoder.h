#pragma once
// The 8-bit (or double-byte) texts of BIFF5/7 workbooks, decoded from the workbook's code page
// (its CODEPAGE record, [MS-XLS] 2.4.52) to UTF-8 through iconv.

#include <cstdint>
#include <span>
#include <string>

#include <iconv.h>

namespace tabrovia::xls {

class codepage_decoder {
public:
    // Throws biff_error when the code page is not one the reader knows.
    explicit codepage_decoder(int codepage);
    ~codepage_decoder();
    codepage_decoder(const codepage_decoder&) = delete;
    codepage_decoder& operator=(const codepage_decoder&) = delete;

    // Appends `bytes` as UTF-8; a byte sequence the code page does not define becomes U+FFFD.
    void append(std::span<const std::uint8_t> bytes, std::string& out);

private:
    iconv_t cd_;
};

// The iconv name of a Windows or Macintosh code page number; nullptr when there is none.
const char* iconv_name_of_codepage(int codepage);

}  // namespace tabrovia::xls
