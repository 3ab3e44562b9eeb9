#include "deflate_check.h"

#include <cstring>

namespace tabrovia::xlsx {

namespace {

// RFC 1951, 3.2: a dynamic block's header takes at most 3 + 14 + 19 * 3 bits and 316 code
// lengths of at most 7 + 7 bits, under 600 bytes; a symbol with its extra bits, under 8.
constexpr std::size_t header_margin = 600;
constexpr std::size_t symbol_margin = 16;
// Zero bytes after the data, so that a look ahead past its end reads zeros.
constexpr std::size_t padding = 16;

constexpr unsigned char length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr unsigned char distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The walk's entries of a literal/length code: the bits a symbol takes with its extra bits,
// and its kind above them. A literal's entry is the bits alone, 1 to 15, so that one test
// tells it.
constexpr unsigned walk_length = 1 << 5;         // a length, a distance code to follow
constexpr unsigned walk_end_of_block = 2 << 5;
constexpr unsigned walk_refused = 3 << 5;        // 286 and 287, which no stream may use
constexpr unsigned walk_bits = 31;

std::uint16_t literal_entry(unsigned symbol, unsigned length) {
    if (symbol < 256) return static_cast<std::uint16_t>(length);
    if (symbol == 256) return static_cast<std::uint16_t>(walk_end_of_block | length);
    if (symbol - 257 < 29) return static_cast<std::uint16_t>(walk_length | (length + length_extra[symbol - 257]));
    return static_cast<std::uint16_t>(walk_refused | length);
}

// A distance's entry: its bits with its extra bits; 0 for 30 and 31, which no stream may use.
std::uint16_t distance_entry(unsigned symbol, unsigned length) {
    return symbol < 30 ? static_cast<std::uint16_t>(length + distance_extra[symbol]) : 0;
}

std::uint16_t lengths_entry(unsigned symbol, unsigned length) {
    return static_cast<std::uint16_t>(symbol << 4 | length);
}

using entry_maker = std::uint16_t (*)(unsigned symbol, unsigned length);

unsigned reversed(unsigned code, unsigned length) {
    unsigned out = 0;
    for (unsigned i = 0; i < length; ++i, code >>= 1) out = out << 1 | (code & 1);
    return out;
}

// The code of `lengths` as zlib's inflate_table builds it, false where zlib refuses it: an
// over-subscribed set always, an incomplete one unless `single_allowed` and its one code is
// one bit long, as zlib lets a literal/length or distance code be. A distance code of no
// symbols at all zlib takes too; using it is refused as any missing code.
bool build(const unsigned char* lengths, unsigned n, bool single_allowed, entry_maker entry_of,
           deflate_check::code& out) {
    unsigned count[16] = {};
    for (unsigned i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    unsigned max = 15;
    while (max > 0 && count[max] == 0) --max;
    if (max == 0) {
        if (!single_allowed) return false;
        out.bits = 1;
        out.table.assign(2, 0);
        return true;
    }
    int left = 1;
    for (unsigned length = 1; length <= 15; ++length) {
        left = left * 2 - static_cast<int>(count[length]);
        if (left < 0) return false;
    }
    if (left > 0 && !(single_allowed && max == 1)) return false;
    unsigned next[16] = {};
    for (unsigned length = 1, code = 0; length <= 15; ++length) {
        code = (code + count[length - 1]) << 1;
        next[length] = code;
    }
    out.bits = max;
    out.table.assign(std::size_t{1} << max, 0);
    for (unsigned symbol = 0; symbol < n; ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0) continue;
        const std::uint16_t entry = entry_of(symbol, length);
        for (std::size_t i = reversed(next[length]++, length); i < out.table.size(); i += std::size_t{1} << length)
            out.table[i] = entry;
    }
    return true;
}

struct fixed_codes {
    deflate_check::code literals;
    deflate_check::code distances;
    fixed_codes() {
        unsigned char lengths[288];
        for (unsigned i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        build(lengths, 288, false, literal_entry, literals);
        std::memset(lengths, 5, 32);
        build(lengths, 32, false, distance_entry, distances);
    }
};

const fixed_codes& fixed() {
    static const fixed_codes codes;
    return codes;
}

}  // namespace

deflate_check::deflate_check() : buffer_(padding, 0) {}

std::uint64_t deflate_check::peek() const {
    std::uint64_t bits = 0;
    std::memcpy(&bits, buffer_.data() + (bit_ >> 3), sizeof bits);
    return bits >> (bit_ & 7);  // little-endian, as deflate packs its bits
}

std::uint32_t deflate_check::take(unsigned bits) {
    const auto value = static_cast<std::uint32_t>(peek() & ((std::uint64_t{1} << bits) - 1));
    bit_ += bits;
    return value;
}

std::span<const std::uint8_t> deflate_check::pass(const std::uint8_t* data, std::size_t size,
                                                  bool last) {
    if (refused_) return {};
    // The bytes handed out by the previous call go; the rest moves to the front.
    const std::size_t handed = at_ == at::ended ? size_ : bit_ >> 3;
    std::memmove(buffer_.data(), buffer_.data() + handed, size_ - handed);
    size_ -= handed;
    bit_ = at_ == at::ended ? 0 : bit_ - handed * 8;
    if (buffer_.size() < size_ + size + padding) buffer_.resize(size_ + size + padding);
    if (size > 0) std::memcpy(buffer_.data() + size_, data, size);
    size_ += size;
    std::memset(buffer_.data() + size_, 0, padding);
    if (!walk(last)) {
        refused_ = true;
        return {};
    }
    return {buffer_.data(), at_ == at::ended ? size_ : bit_ >> 3};
}

bool deflate_check::walk(bool last) {
    for (;;) {
        bool went = false;
        switch (at_) {
        case at::ended: return true;
        case at::header: went = read_header(last); break;
        case at::stored: went = walk_stored(last); break;
        case at::coded: went = walk_coded(last); break;
        }
        if (refused_) return false;
        if (!went) return !last;  // waits for more bytes; at the last ones, cut short
    }
}

bool deflate_check::read_header(bool last) {
    if (!last && bytes_left() < header_margin) return false;
    final_block_ = take(1) != 0;
    switch (take(2)) {
    case 0:
        bit_ = (bit_ + 7) & ~std::size_t{7};
        if (const std::uint32_t length = take(16); length != (~take(16) & 0xFFFF)) {
            refused_ = true;
        } else {
            stored_left_ = length;
            at_ = at::stored;
        }
        break;
    case 1:
        literal_code_ = &fixed().literals;
        distance_code_ = &fixed().distances;
        at_ = at::coded;
        break;
    case 2:
        if (read_dynamic_tables()) {
            literal_code_ = &literals_;
            distance_code_ = &distances_;
            at_ = at::coded;
        } else {
            refused_ = true;
        }
        break;
    default: refused_ = true; break;
    }
    if (bit_ > size_ * 8) refused_ = true;  // the stream ends within the header
    return !refused_;
}

bool deflate_check::read_dynamic_tables() {
    const unsigned literal_count = take(5) + 257;
    const unsigned distance_count = take(5) + 1;
    const unsigned length_codes = take(4) + 4;
    if (literal_count > 286 || distance_count > 30) return false;
    static constexpr unsigned char order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    unsigned char code_lengths[19] = {};
    for (unsigned i = 0; i < length_codes; ++i) code_lengths[order[i]] = static_cast<unsigned char>(take(3));
    code lengths_code;
    if (!build(code_lengths, 19, false, lengths_entry, lengths_code)) return false;

    const unsigned total = literal_count + distance_count;
    unsigned char lengths[286 + 30] = {};
    const std::uint64_t mask = (std::uint64_t{1} << lengths_code.bits) - 1;
    for (unsigned have = 0; have < total;) {
        if (bit_ > size_ * 8) return false;  // the stream ends within the header
        const std::uint16_t entry = lengths_code.table[peek() & mask];
        if ((entry & 15) == 0) return false;
        bit_ += entry & 15;
        const unsigned symbol = entry >> 4;
        if (symbol < 16) {
            lengths[have++] = static_cast<unsigned char>(symbol);
            continue;
        }
        unsigned char value = 0;
        unsigned copies = 0;
        if (symbol == 16) {
            if (have == 0) return false;
            value = lengths[have - 1];
            copies = 3 + take(2);
        } else if (symbol == 17) {
            copies = 3 + take(3);
        } else {
            copies = 11 + take(7);
        }
        if (have + copies > total) return false;
        while (copies-- > 0) lengths[have++] = value;
    }
    if (bit_ > size_ * 8) return false;
    if (lengths[256] == 0) return false;  // no end-of-block code
    return build(lengths, literal_count, true, literal_entry, literals_) &&
           build(lengths + literal_count, distance_count, true, distance_entry, distances_);
}

bool deflate_check::walk_stored(bool last) {
    const std::size_t here = bytes_left();
    const std::uint32_t skipped = stored_left_ < here ? stored_left_ : static_cast<std::uint32_t>(here);
    bit_ += std::size_t{skipped} * 8;
    stored_left_ -= skipped;
    if (stored_left_ > 0) {
        if (last) refused_ = true;
        return false;
    }
    at_ = final_block_ ? at::ended : at::header;
    return true;
}

// The hot loop: every symbol of the block is decoded, so that its end, and the next header,
// are found; nothing is written. A length's distance code is read from the same load of 64
// bits, which holds a length code, its extra bits and a distance code (at most 35 bits).
bool deflate_check::walk_coded(bool last) {
    const std::uint16_t* literals = literal_code_->table.data();
    const std::uint16_t* distances = distance_code_->table.data();
    const std::uint64_t literal_mask = (std::uint64_t{1} << literal_code_->bits) - 1;
    const std::uint64_t distance_mask = (std::uint64_t{1} << distance_code_->bits) - 1;
    const std::size_t end = size_ * 8;
    const std::size_t stop = last ? end : size_ > symbol_margin ? (size_ - symbol_margin) * 8 : 0;
    const auto refuse = [this] {
        refused_ = true;  // a missing code, or the stream cut short
        return false;
    };
    while (bit_ < stop || (last && bit_ <= end)) {
        const std::uint64_t bits = peek();
        const std::uint16_t entry = literals[bits & literal_mask];
        const unsigned taken = entry & walk_bits;
        if (entry - 1u < walk_bits) {  // a literal
            bit_ += taken;
            continue;
        }
        if ((entry & ~walk_bits) != walk_length) {
            if ((entry & ~walk_bits) != walk_end_of_block) return refuse();  // missing or refused
            bit_ += taken;
            at_ = final_block_ ? at::ended : at::header;
            return bit_ <= end || refuse();
        }
        const std::uint16_t distance = distances[(bits >> taken) & distance_mask];
        if (distance == 0) return refuse();
        bit_ += taken + distance;
    }
    return last ? refuse() : false;
}

}  // namespace tabrovia::xlsx
