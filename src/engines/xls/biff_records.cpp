/*
 * Cuts a workbook stream into records and reads typed fields out of them. next() yields a record
 * either as a view of the stream or, when CONTINUE records follow it, as a joined copy held in the
 * reader's own buffers. A record_cursor then walks that data, and its reads all go through take(),
 * which holds the one bounds check. The joined copy hides where the CONTINUE records met, so their
 * starts travel with it: append_chars() needs them to find the option bytes inside a split string.
 */
#include "biff_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "utf8_builder.h"

namespace tabrovia::xls {
namespace {

const char* record_name(std::uint16_t type) {
    switch (type) {
        case biff::formula: return "FORMULA";
        case biff::eof: return "EOF";
        case biff::datemode: return "DATEMODE";
        case biff::filepass: return "FILEPASS";
        case biff::continue_record: return "CONTINUE";
        case biff::codepage: return "CODEPAGE";
        case biff::colinfo: return "COLINFO";
        case biff::wsbool: return "WSBOOL";
        case biff::boundsheet: return "BOUNDSHEET";
        case biff::mulrk: return "MULRK";
        case biff::mulblank: return "MULBLANK";
        case biff::blank: return "BLANK";
        case biff::rstring: return "RSTRING";
        case biff::xf: return "XF";
        case biff::mergedcells: return "MERGEDCELLS";
        case biff::sst: return "SST";
        case biff::labelsst: return "LABELSST";
        case biff::dimensions: return "DIMENSIONS";
        case biff::number: return "NUMBER";
        case biff::label: return "LABEL";
        case biff::boolerr: return "BOOLERR";
        case biff::string: return "STRING";
        case biff::row: return "ROW";
        case biff::rk: return "RK";
        case biff::format: return "FORMAT";
        case biff::bof: return "BOF";
        default: return "record";
    }
}

}  // namespace

std::string describe_record(std::uint16_t type, std::size_t offset) {
    // The longest text fits: 11 characters of name, 9 for the type, 11 for the words between and
    // up to 20 digits of a 64-bit offset make 51, plus the terminating zero.
    char text[64];
    std::snprintf(text, sizeof text, "%s (0x%04X) at offset %zu", record_name(type), type, offset);
    return text;
}

biff_record_reader::biff_record_reader(std::span<const std::uint8_t> stream, std::size_t offset)
    : stream_(stream), pos_(offset) {}

// Needs `at` to be no greater than the stream's size, because the unsigned subtraction would wrap
// otherwise. A length it returns is known to fit, so next() can slice and copy without checking
// again.
std::uint16_t biff_record_reader::header_length(std::size_t at) const {
    if (stream_.size() - at < 4) {
        throw biff_error("the workbook stream ends inside a record header at offset " +
                         std::to_string(at));
    }
    const std::uint16_t length = static_cast<std::uint16_t>(stream_[at + 2] | stream_[at + 3] << 8);
    if (stream_.size() - at - 4 < length) {
        const std::uint16_t type = static_cast<std::uint16_t>(stream_[at] | stream_[at + 1] << 8);
        throw biff_error(describe_record(type, at) + " claims " + std::to_string(length) +
                         " bytes, but the workbook stream ends after " +
                         std::to_string(stream_.size() - at - 4));
    }
    return length;
}

bool biff_record_reader::next(biff_record& record) {
    if (pos_ >= stream_.size()) return false;
    const std::size_t at = pos_;
    const std::uint16_t length = header_length(at);
    record.type = static_cast<std::uint16_t>(stream_[at] | stream_[at + 1] << 8);
    record.offset = at;
    // Set before the search for CONTINUE records, which starts here. header_length() has shown
    // that this is at most the stream's size, so the subtraction in is_continue cannot wrap.
    pos_ = at + 4 + length;

    // The two bytes are type 0x003C in little-endian order. Fewer than 4 bytes left count as no
    // CONTINUE; the record in hand is still returned, and the following call of next() reports the
    // broken header.
    auto is_continue = [&](std::size_t p) {
        return stream_.size() - p >= 4 && stream_[p] == 0x3C && stream_[p + 1] == 0x00;
    };
    if (!is_continue(pos_)) {
        // The common case: no copy, the record is read where it lies.
        record.data = stream_.subspan(at + 4, length);
        record.continue_starts = {};
        return true;
    }
    // Overwrites the buffer of the previous joined record, which is why a record's spans last only
    // until the next read.
    joined_.assign(stream_.begin() + static_cast<std::ptrdiff_t>(at + 4),
                   stream_.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
    starts_.clear();
    while (is_continue(pos_)) {
        const std::uint16_t more = header_length(pos_);
        // The size before appending is where this CONTINUE's data will begin. A record of 10 bytes
        // with CONTINUEs of 6 and 4 gives the starts 10 and 16 in 20 bytes of data.
        starts_.push_back(joined_.size());
        const auto first = stream_.begin() + static_cast<std::ptrdiff_t>(pos_ + 4);
        joined_.insert(joined_.end(), first, first + more);
        pos_ += 4 + more;
    }
    // The spans are taken only after the loop, since growing the vectors may move their contents.
    record.data = joined_;
    record.continue_starts = starts_;
    return true;
}

void record_cursor::fail(const std::string& what) const {
    throw biff_error(describe_record(record_.type, record_.offset) + ": " + what);
}

// Advances only after the check has passed, so pos_ never exceeds the data's size and remaining()
// cannot wrap.
const std::uint8_t* record_cursor::take(std::size_t bytes) {
    if (remaining() < bytes) {
        fail("it is too short (" + std::to_string(record_.data.size()) + " bytes) for its content");
    }
    const std::uint8_t* p = record_.data.data() + pos_;
    pos_ += bytes;
    return p;
}

std::uint8_t record_cursor::u8() { return *take(1); }

std::uint16_t record_cursor::u16() {
    const std::uint8_t* p = take(2);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t record_cursor::u32() {
    const std::uint8_t* p = take(4);
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

double little_endian_double(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    // Going from the highest byte down builds the same bits on a host of either byte order; memcpy
    // then reinterprets them without an aliasing or alignment problem.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double record_cursor::f64() { return little_endian_double(take(8)); }

void record_cursor::skip(std::size_t bytes) { take(bytes); }

std::span<const std::uint8_t> record_cursor::bytes(std::size_t count) {
    const std::uint8_t* p = take(count);
    return {p, count};
}

// A start equal to pos_ counts as the next one. With starts 10 and 16 in 20 bytes, position 4
// gives 10, position 10 also gives 10, and position 17 gives 20, the end of the data.
std::size_t record_cursor::next_continue_start() const {
    const auto starts = record_.continue_starts;
    const auto it = std::lower_bound(starts.begin(), starts.end(), pos_);
    return it == starts.end() ? record_.data.size() : *it;
}

void record_cursor::append_chars(std::size_t count, bool utf16, std::string& out) {
    // One decoder serves the whole string, so whatever state it keeps carries over from one piece
    // to the next.
    utf16_to_utf8 decoder(out);
    while (true) {
        const std::size_t piece_end = next_continue_start();
        const std::size_t width = utf16 ? 2 : 1;
        // Only whole characters before the boundary are taken. For 5 UTF-16 characters with 6
        // bytes left in the piece this is 3, and the other 2 come from the next piece. It is 0
        // when the characters begin right at a boundary.
        const std::size_t here = std::min(count, (piece_end - pos_) / width);
        const std::uint8_t* p = take(here * width);
        if (utf16) {
            for (std::size_t i = 0; i < here; ++i)
                decoder.put(static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8));
        } else {
            for (std::size_t i = 0; i < here; ++i) append_utf8(out, p[i]);
        }
        count -= here;
        // Returning before the option byte is read matters: after a string that ends exactly at a
        // boundary, the next byte belongs to the caller's next field.
        if (count == 0) return;
        // The first test catches a UTF-16 character cut in half by the boundary, such as 5 bytes
        // left for 3 characters; the second, data that ends with characters still owed.
        if (pos_ != piece_end || pos_ == record_.data.size())
            fail("a string runs past the end of the record");
        utf16 = (u8() & 0x01) != 0;
    }
}

}  // namespace tabrovia::xls
