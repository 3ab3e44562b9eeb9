#pragma once
// Raw deflate streams made bit by bit (RFC 1951), for the blocks zlib refuses at their header
// though no code they use is missing: an encoder never writes them, so tests make them here.

#include <cstdint>
#include <string>
#include <vector>

namespace tabrovia::testing_support {

class deflate_writer {
public:
    // A dynamic block coding `symbols` (literals, lengths 257 and up are not used here) with
    // the given literal/length and distance code lengths; 256 ends the block.
    void dynamic_block(bool final, const std::vector<int>& literal_lengths,
                       const std::vector<int>& distance_lengths, const std::string& text) {
        bits(final ? 1 : 0, 1);
        bits(2, 2);
        bits(static_cast<std::uint32_t>(literal_lengths.size() - 257), 5);
        bits(static_cast<std::uint32_t>(distance_lengths.size() - 1), 5);
        bits(15, 4);  // all 19 code length codes follow
        // Lengths 0 to 15 each get a four-bit code, the code of length n being n itself.
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        for (const int symbol : order) bits(symbol < 16 ? 4 : 0, 3);
        for (const int length : literal_lengths) code(static_cast<std::uint32_t>(length), 4);
        for (const int length : distance_lengths) code(static_cast<std::uint32_t>(length), 4);
        const std::vector<std::uint32_t> codes = canonical(literal_lengths);
        for (const char c : text) {
            const auto symbol = static_cast<unsigned char>(c);
            code(codes[symbol], literal_lengths[symbol]);
        }
        code(codes[256], literal_lengths[256]);
    }

    std::string finish() {
        if (count_ > 0) out_ += static_cast<char>(pending_);
        pending_ = 0;
        count_ = 0;
        return out_;
    }

    // Literal/length code lengths: `lengths` given for some symbols, the rest 0.
    static std::vector<int> literal_lengths(const std::vector<std::pair<int, int>>& lengths) {
        std::vector<int> out(257, 0);
        for (const auto& [symbol, length] : lengths) out[static_cast<std::size_t>(symbol)] = length;
        return out;
    }

private:
    void bit(unsigned b) {
        pending_ |= static_cast<unsigned>(b & 1) << count_;
        if (++count_ == 8) {
            out_ += static_cast<char>(pending_);
            pending_ = 0;
            count_ = 0;
        }
    }
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit(value >> i);
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) bit(value >> i);
    }
    static std::vector<std::uint32_t> canonical(const std::vector<int>& lengths) {
        int count[16] = {};
        for (const int length : lengths) ++count[length];
        count[0] = 0;
        std::uint32_t next[16] = {};
        for (std::uint32_t length = 1, c = 0; length < 16; ++length) {
            c = (c + static_cast<std::uint32_t>(count[length - 1])) << 1;
            next[length] = c;
        }
        std::vector<std::uint32_t> codes(lengths.size());
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
        return codes;
    }

    std::string out_;
    unsigned pending_ = 0;
    int count_ = 0;
};

struct crafted_stream {
    const char* name;
    std::string data;  // raw deflate
    std::string text;  // what it inflates to where zlib takes it
    bool zlib_takes;
};

// 'a' and the end of the block, coded as each case says.
inline std::vector<crafted_stream> crafted_streams() {
    using w = deflate_writer;
    const auto one = [](const std::vector<int>& literals, const std::vector<int>& distances) {
        deflate_writer out;
        out.dynamic_block(true, literals, distances, "a");
        return out.finish();
    };
    const std::vector<int> complete = w::literal_lengths({{'a', 1}, {256, 1}});
    std::vector<crafted_stream> out;
    out.push_back({"single_distance_code", one(complete, {1}), "a", true});
    out.push_back({"no_distance_code", one(complete, {0}), "a", true});
    out.push_back({"incomplete_literal_lengths", one(w::literal_lengths({{'a', 1}, {256, 2}}), {1}), "a", false});
    out.push_back({"incomplete_distances", one(complete, {1, 2}), "a", false});
    out.push_back({"oversubscribed_literal_lengths",
                   one(w::literal_lengths({{'a', 1}, {'b', 1}, {256, 1}}), {1}), "a", false});
    out.push_back({"no_end_of_block", one(w::literal_lengths({{'a', 1}, {'b', 1}}), {1}), "a", false});
    {
        // The incomplete set in the second block, after one zlib takes.
        deflate_writer two;
        two.dynamic_block(false, complete, {1}, "aaaa");
        two.dynamic_block(true, w::literal_lengths({{'a', 1}, {256, 2}}), {1}, "a");
        out.push_back({"incomplete_in_the_second_block", two.finish(), "aaaaa", false});
    }
    return out;
}

}  // namespace tabrovia::testing_support
