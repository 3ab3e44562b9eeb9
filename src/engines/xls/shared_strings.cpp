#include "shared_strings.h"

namespace tabrovia::xls {

void read_shared_strings(const biff_record& sst, string_pool& pool) {
    record_cursor in(sst);
    in.skip(4);  // cstTotal: references in the workbook, of no use here
    const std::uint32_t unique = in.u32();
    // XLUnicodeRichExtendedString, [MS-XLS] 2.5.293. Writers have been seen to claim more strings
    // than they wrote, so the count bounds the loop but the data ends it.
    for (std::uint32_t i = 0; i < unique && in.remaining() > 0; ++i) {
        const std::uint16_t chars = in.u16();
        const std::uint8_t flags = in.u8();
        const std::uint16_t runs = (flags & 0x08) ? in.u16() : 0;
        const std::uint32_t phonetic_bytes = (flags & 0x04) ? in.u32() : 0;
        in.append_chars(chars, (flags & 0x01) != 0, pool.building());
        pool.finish();
        in.skip(std::size_t{runs} * 4);
        in.skip(phonetic_bytes);
    }
}

}  // namespace tabrovia::xls
