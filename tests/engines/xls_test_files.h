#pragma once
// Small .xls workbooks built byte by byte for the reader's tests: BIFF records, workbook
// streams with their sheet offsets filled in, and compound files written through libgsf.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

namespace tabrovia::xls_test {

using bytes = std::vector<std::uint8_t>;

struct data {
    bytes b;
    data& u8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); return *this; }
    data& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8); }
    data& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    data& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(bits >> (8 * i)) & 0xFF);
        return *this;
    }
    data& raw(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
    data& utf16(const std::u16string& s) {
        for (char16_t c : s) u16(c);
        return *this;
    }
    // An XLUnicodeString of one byte a character.
    data& str(const std::string& s) { return u16(static_cast<unsigned>(s.size())).u8(0).raw(s); }
    data& cell(unsigned row, unsigned col, unsigned xf = 15) { return u16(row).u16(col).u16(xf); }
};

inline bytes record(std::uint16_t type, const data& d) {
    data r;
    r.u16(type).u16(static_cast<unsigned>(d.b.size()));
    r.b.insert(r.b.end(), d.b.begin(), d.b.end());
    return r.b;
}

inline bytes cat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline bytes bof(unsigned version, unsigned type) {
    return record(0x0809, data().u16(version).u16(type).u16(0).u16(0).u32(0).u32(0));
}
inline bytes eof() { return record(0x000A, data()); }

struct sheet {
    std::string name;
    bytes records;       // between the sheet's BOF and EOF
    unsigned type = 0;   // BOUNDSHEET dt: 0 worksheet or dialog, 1 macro, 2 chart
    unsigned state = 0;  // 0 visible, 1 hidden, 2 very hidden
};

// A workbook stream: BOF, `globals`, one BOUNDSHEET per sheet, EOF, then the sheets.
// BIFF8 when `version` is 0x0600, BIFF5/7 (8-bit names) when it is 0x0500.
inline bytes workbook_stream(const bytes& globals, const std::vector<sheet>& sheets,
                             unsigned version = 0x0600) {
    std::vector<bytes> boundsheets;
    for (const sheet& s : sheets) {
        data d;
        d.u32(0).u8(s.state).u8(s.type).u8(static_cast<unsigned>(s.name.size()));
        if (version >= 0x0600) d.u8(0);
        d.raw(s.name);
        boundsheets.push_back(record(0x0085, d));
    }
    bytes stream = cat({bof(version, 5), globals});
    const std::size_t first_boundsheet = stream.size();
    for (const bytes& b : boundsheets) stream.insert(stream.end(), b.begin(), b.end());
    stream = cat({stream, eof()});
    std::size_t patch = first_boundsheet + 4;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::size_t offset = stream.size();
        for (int k = 0; k < 4; ++k) stream[patch + k] = static_cast<std::uint8_t>(offset >> (8 * k));
        patch += boundsheets[i].size();
        stream = cat({stream, bof(version, sheets[i].type == 2 ? 0x20 : 0x10), sheets[i].records, eof()});
    }
    return stream;
}

// A compound file holding the given streams at its root.
inline bytes compound_file(const std::vector<std::pair<std::string, bytes>>& streams) {
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    for (const auto& [name, content] : streams) {
        GsfOutput* child = gsf_outfile_new_child(ole, name.c_str(), FALSE);
        gsf_output_write(child, content.size(), content.data());
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const guint8* start = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    bytes file(start, start + gsf_output_size(memory));
    g_object_unref(memory);
    return file;
}

inline bytes xls_file(const bytes& stream) { return compound_file({{"Workbook", stream}}); }

// Makes the sector chain of directory entry 1 (the first stream written, kept in 512-byte
// sectors when it holds 4096 bytes or more) loop back from its third sector to its first.
// The file must have 512-byte sectors and one FAT sector, as small files written above do.
inline void loop_first_stream(bytes& file) {
    auto u32_at = [&](std::size_t at) {
        return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 |
               std::uint32_t{file[at + 2]} << 16 | std::uint32_t{file[at + 3]} << 24;
    };
    auto sector = [](std::uint32_t n) { return 512 + std::size_t{n} * 512; };
    const std::uint32_t fat = u32_at(0x4C);
    const std::uint32_t first = u32_at(sector(u32_at(0x30)) + 128 + 116);
    const std::uint32_t third = u32_at(sector(fat) + 4 * u32_at(sector(fat) + 4 * first));
    for (int k = 0; k < 4; ++k)
        file[sector(fat) + 4 * third + k] = static_cast<std::uint8_t>(first >> (8 * k));
}

}  // namespace tabrovia::xls_test
