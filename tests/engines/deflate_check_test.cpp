// The check that walks deflate data ahead of ISA-L: whatever zlib makes passes it whole, in
// chunks of any size; what zlib refuses at a block's header it refuses.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "deflate_streams.h"
#include "engines/xlsx/deflate_check.h"

namespace tabrovia::xlsx {
namespace {

// Window bits of -15 ask zlib for bare deflate data with a 32 KiB window and no header or checksum
// around it. The output buffer has the size deflateBound gives for this very stream, so a single
// Z_FINISH call can reach the end.
std::string raw_deflate(const std::string& text, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

bool zlib_inflates(const std::string& data, const std::string& text) {
    z_stream z{};
    inflateInit2(&z, -15);
    // The 16 spare bytes let a stream that yields a little more than the expected text show up as
    // a mismatch.
    std::string out(text.size() + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END && out == text;
}

// The bytes the check passes, fed `chunk` bytes at a time; empty once refused.
std::string passed(const std::string& data, std::size_t chunk, bool& refused) {
    deflate_check check;
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    // The end is announced by a call of its own without data: 1000 bytes in chunks of 599 go in as
    // 599, 401 and 0. A chunk of 0 would end the loop at once, so callers must give at least 1.
    for (std::size_t at = 0;;) {
        const std::size_t size = std::min(chunk, data.size() - at);
        const bool last = size == 0;
        const auto given = check.pass(bytes + at, size, last);
        out.append(reinterpret_cast<const char*>(given.data()), given.size());
        at += size;
        if (check.refused() || last) break;
    }
    refused = check.refused();
    return out;
}

TEST(deflate_check, passes_what_zlib_makes_whole_in_chunks_of_any_size) {
    std::string text;
    // A fixed seed, wrapping at 32 bits, gives the same text on every run.
    std::uint32_t seed = 1;
    for (int r = 1; text.size() < 400'000; ++r) {
        seed = seed * 1103515245 + 12345;
        text += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
                std::to_string(seed % 100000) + "</v></c><c t=\"s\"><v>" + std::to_string(seed >> 20) +
                "</v></c></row>";
        // A byte of any value breaks up the ASCII, and the run of 300 is longer than the 258 bytes
        // one deflate match can cover.
        if (r % 97 == 0) text += std::string(1, static_cast<char>(seed >> 24)) + std::string(300, 'x');
    }
    // Level 0 stores the text uncompressed, Z_HUFFMAN_ONLY uses no matches, Z_RLE only matches at
    // distance one, and Z_FIXED avoids dynamic code tables.
    const struct {
        int level, strategy;
    } kinds[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY},
                 {9, Z_FILTERED},         {6, Z_HUFFMAN_ONLY},     {6, Z_RLE},
                 {6, Z_FIXED}};
    for (const auto& kind : kinds) {
        const std::string data = raw_deflate(text, kind.level, kind.strategy);
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{599},
                                        std::size_t{4096}, std::size_t{65536}, data.size()}) {
            SCOPED_TRACE("level " + std::to_string(kind.level) + ", strategy " +
                         std::to_string(kind.strategy) + ", chunks of " + std::to_string(chunk));
            bool refused = true;
            // Compared as a plain truth value so that a failure does not print the whole binary
            // stream. This call also sets the flag tested next, which starts as true so that it
            // must be cleared.
            EXPECT_TRUE(passed(data, chunk, refused) == data);
            EXPECT_FALSE(refused);
        }
    }
}

TEST(deflate_check, refuses_what_zlib_refuses_at_a_header) {
    for (const auto& stream : testing_support::crafted_streams()) {
        SCOPED_TRACE(stream.name);
        // Confirms with zlib itself that the sample behaves as labelled before the check is judged
        // by it.
        ASSERT_EQ(zlib_inflates(stream.data, stream.text), stream.zlib_takes);
        for (const std::size_t chunk : {std::size_t{1}, stream.data.size()}) {
            bool refused = false;
            const std::string given = passed(stream.data, chunk, refused);
            EXPECT_EQ(refused, !stream.zlib_takes);
            // For a refused stream the bytes already handed out are left open, since a bad second
            // block may follow a good first one.
            if (stream.zlib_takes) {
                EXPECT_EQ(given, stream.data);
            }
        }
    }
}

TEST(deflate_check, refuses_a_stream_cut_short) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 7919 % 10007) + ",";
    const std::string data = raw_deflate(text, 6, Z_DEFAULT_STRATEGY);
    // The cuts fall at the very start, midway and one byte before the end. Even the last byte
    // holds part of the final block, so each prefix is unfinished, which the closing empty call in
    // passed() brings out.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{2}, data.size() / 2, data.size() - 1}) {
        bool refused = false;
        passed(data.substr(0, cut), 4096, refused);
        EXPECT_TRUE(refused) << cut;
    }
}

}  // namespace
}  // namespace tabrovia::xlsx
