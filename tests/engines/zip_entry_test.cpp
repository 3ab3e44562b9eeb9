// A zip entry read by the fast inflate must give the bytes, and for a damaged entry the very
// message, that libzip's own reading gives: each case is read both ways and compared.

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "deflate_streams.h"
#include "engines/xlsx/zip_archive.h"
#include "test_files.h"
#include "zip_fixture.h"

namespace tabrovia::xlsx {
namespace {

// The entry's bytes, then the error's message if any, as zip_archive::entry reads them.
std::string read_entry(const std::string& path) {
    std::string out;
    try {
        const zip_archive archive(path);
        zip_archive::entry entry(archive, "part.xml", UINT64_MAX);
        char buffer[100000];
        while (const std::size_t got = entry.read(buffer, sizeof buffer)) out.append(buffer, got);
    } catch (const std::runtime_error& e) {
        out += "\nerror: ";
        out += e.what();
    }
    return out;
}

// The same, read by libzip alone as the reader did before inflating by itself.
std::string read_by_libzip(const std::string& path) {
    std::string out;
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    zip_stat_t st;
    zip_stat(z, "part.xml", 0, &st);
    zip_file_t* f = zip_fopen(z, "part.xml", 0);
    char buffer[100000];
    for (;;) {
        const std::uint64_t room = st.size + 1 - out.size();
        const zip_int64_t got = zip_fread(f, buffer, std::min<std::uint64_t>(room, sizeof buffer));
        if (got < 0) {
            out += "\nerror: \"" + path + "\": part part.xml is damaged: " + zip_file_strerror(f);
            break;
        }
        if (out.size() + static_cast<std::size_t>(got) > st.size) {
            out += "\nerror: \"" + path + "\": part part.xml inflates past its declared size of " +
                   std::to_string(st.size) + " bytes (damaged archive)";
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    zip_fclose(f);
    zip_discard(z);
    return out;
}

// A little-endian 32-bit field of the archive.
void put32(std::string& zip, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(value >> (8 * i));
}
std::uint32_t get32(const std::string& zip, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(zip[at + i]);
    return v;
}

struct damage_case {
    const char* name;
    std::function<void(std::string&)> damage;  // of the archive's bytes
};

class zip_entry : public ::testing::TestWithParam<damage_case> {};

TEST_P(zip_entry, reads_as_libzip_reads) {
    std::string text;
    for (int i = 0; text.size() < 1'000'000; ++i)
        text += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 10007) + "</v></c></row>";
    const test::temp_dir dir;
    const std::string path = dir.file("book.xlsx");
    testing_support::write_zip(path, {{"part.xml", text}});
    std::string zip = test::read_file(path);
    GetParam().damage(zip);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
    const std::string expected = read_by_libzip(path);
    const std::string got = read_entry(path);
    // Compared whole; a megabyte is too much to print, the end says what went wrong.
    const auto tail = [](const std::string& s) { return s.substr(s.size() - std::min<std::size_t>(s.size(), 200)); };
    EXPECT_TRUE(got == expected) << got.size() << " bytes ending " << tail(got) << "\nlibzip: "
                                 << expected.size() << " bytes ending " << tail(expected);
    if (std::string(GetParam().name) == "intact") {
        EXPECT_TRUE(expected == text);
    }
}

// The central directory's record of the only entry: its CRC-32 at 16, sizes at 20 and 24.
std::size_t central(const std::string& zip) { return zip.rfind("PK\x01\x02"); }

INSTANTIATE_TEST_SUITE_P(
    cases, zip_entry,
    ::testing::Values(
        damage_case{"intact", [](std::string&) {}},
        damage_case{"wrong_crc", [](std::string& z) { put32(z, central(z) + 16, get32(z, central(z) + 16) ^ 1); }},
        damage_case{"bytes_flipped_midway",
                    [](std::string& z) {
                        for (std::size_t i = 0; i < 64; ++i) z[z.size() / 2 + i] ^= 0x5A;
                    }},
        damage_case{"declared_smaller", [](std::string& z) { put32(z, central(z) + 24, get32(z, central(z) + 24) - 10); }},
        damage_case{"declared_larger", [](std::string& z) { put32(z, central(z) + 24, get32(z, central(z) + 24) + 10); }},
        damage_case{"compressed_cut_short",
                    [](std::string& z) { put32(z, central(z) + 20, get32(z, central(z) + 20) / 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A zip archive of one deflated entry "part.xml" whose compressed bytes are `data`, declared
// to inflate to `text`.
std::string zip_of_raw_deflate(const std::string& data, const std::string& text) {
    const std::string name = "part.xml";
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    const auto field = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
    };
    const auto common = [&](std::string& out) {
        field(out, 20, 2);  // version needed
        field(out, 0, 2);   // flags
        field(out, 8, 2);   // deflated
        field(out, 0, 2);   // time
        field(out, 0x21, 2);  // 1980-01-01
        field(out, crc, 4);
        field(out, static_cast<std::uint32_t>(data.size()), 4);
        field(out, static_cast<std::uint32_t>(text.size()), 4);
        field(out, static_cast<std::uint32_t>(name.size()), 2);
        field(out, 0, 2);  // extra
    };
    std::string zip;
    field(zip, 0x04034b50, 4);
    common(zip);
    zip += name + data;
    const auto directory = static_cast<std::uint32_t>(zip.size());
    field(zip, 0x02014b50, 4);
    field(zip, 20, 2);  // made by
    common(zip);
    field(zip, 0, 2);  // comment
    field(zip, 0, 2);  // disk
    field(zip, 0, 2);  // internal attributes
    field(zip, 0, 4);  // external attributes
    field(zip, 0, 4);  // local header's offset
    zip += name;
    const auto directory_size = static_cast<std::uint32_t>(zip.size()) - directory;
    field(zip, 0x06054b50, 4);
    field(zip, 0, 4);  // disks
    field(zip, 1, 2);
    field(zip, 1, 2);
    field(zip, directory_size, 4);
    field(zip, directory, 4);
    field(zip, 0, 2);
    return zip;
}

// Blocks ISA-L would inflate though zlib refuses their header: read as libzip reads them.
TEST(zip_entry_crafted, refuses_what_zlib_refuses) {
    const test::temp_dir dir;
    const std::string path = dir.file("crafted.xlsx");
    for (const auto& stream : testing_support::crafted_streams()) {
        SCOPED_TRACE(stream.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << zip_of_raw_deflate(stream.data, stream.text);
        const std::string expected = read_by_libzip(path);
        EXPECT_EQ(read_entry(path), expected);
        EXPECT_EQ(expected.find("error: ") == std::string::npos, stream.zlib_takes) << expected;
    }
}

}  // namespace
}  // namespace tabrovia::xlsx
