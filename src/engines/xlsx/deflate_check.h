#pragma once
// Raw deflate data checked block by block as zlib checks it, ahead of ISA-L. ISA-L takes a
// block whose literal/length or distance code set is incomplete, and fails only if the
// stream uses a missing code; zlib refuses such a block at its header. A workbook must not
// read in one build and not in another, so ISA-L is handed only the bytes this check has
// walked through: every block header before it, and no further than the next one. Whatever
// it is unsure of it refuses, and zlib then reads the entry and has the last word.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tabrovia::xlsx {

class deflate_check {
public:
    deflate_check();

    // Adds the next compressed bytes (`last`: there are no more) and gives the bytes that are
    // now checked, from where the previous call's left off; they stay in place until the next
    // call. Empty when refused.
    std::span<const std::uint8_t> pass(const std::uint8_t* data, std::size_t size, bool last);
    bool refused() const { return refused_; }

    // A canonical Huffman code as a lookup table of its longest code's length in bits, 0
    // where no code begins with those bits. The code lengths' code has entries
    // (symbol << 4 | length). The walk's codes have what the walk needs of a symbol in one
    // step: the bits it takes with its extra bits, and for a literal/length code its kind.
    struct code {
        std::vector<std::uint16_t> table;
        unsigned bits = 0;
    };

private:
    enum class at { header, stored, coded, ended };

    // Walks as far as the bytes allow; false on anything zlib would refuse.
    bool walk(bool last);
    bool read_header(bool last);
    bool read_dynamic_tables();
    bool walk_stored(bool last);
    bool walk_coded(bool last);

    std::uint64_t peek() const;
    std::uint32_t take(unsigned bits);
    std::size_t bytes_left() const { return size_ - (bit_ >> 3); }

    std::vector<std::uint8_t> buffer_;  // unchecked bytes kept from before, then the new ones
    std::size_t size_ = 0;              // bytes of buffer_ in use, before its zero padding
    std::size_t bit_ = 0;               // the walk's place in buffer_
    at at_ = at::header;
    bool final_block_ = false;
    std::uint32_t stored_left_ = 0;
    code literals_;  // the codes of the last dynamic block
    code distances_;
    const code* literal_code_ = nullptr;  // those of the block being walked
    const code* distance_code_ = nullptr;
    bool refused_ = false;
};

}  // namespace tabrovia::xlsx
