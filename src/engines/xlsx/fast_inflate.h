#pragma once
// Raw deflate data inflated by Intel's ISA-L, which inflates a workbook's parts about twice as
// fast as zlib. It only inflates: the zip entry around it reads the compressed bytes, and holds
// the result to the sizes and the CRC-32 the archive declares. ISA-L is handed only data that
// deflate_check has found zlib would take, so that it refuses what zlib refuses. Built without
// ISA-L, available() is false and entries are inflated by libzip's zlib alone.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "deflate_check.h"

struct inflate_state;

namespace tabrovia::xlsx {

class fast_inflate {
public:
    static bool available();

    fast_inflate();
    ~fast_inflate();
    fast_inflate(const fast_inflate&) = delete;
    fast_inflate& operator=(const fast_inflate&) = delete;

    // Whether all input given so far is used up.
    bool needs_input() const;
    // The next compressed bytes (`last`: there are no more); they are copied.
    void input(const unsigned char* data, std::size_t size, bool last);

    enum class state { going, ended, refused };
    // Inflates into `out` as far as the input and `size` allow; how many bytes it wrote, in
    // `written`. `refused`: the data is not valid deflate data (as ISA-L or zlib reads it).
    state inflate(char* out, std::size_t size, std::size_t& written);

    // The CRC-32 (zip's, the same as gzip's) of all bytes inflated so far.
    std::uint32_t crc() const;

private:
    std::unique_ptr<inflate_state> state_;
    deflate_check check_;
};

}  // namespace tabrovia::xlsx
