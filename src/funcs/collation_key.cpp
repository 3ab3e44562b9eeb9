#include "collation_key.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "general_ci_weights.h"

namespace tabrovia {

namespace {

// The weight of every character of the Basic Multilingual Plane, made at compile time.
constexpr std::array<std::uint16_t, 0x10000> bmp_weights = [] {
    std::array<std::uint16_t, 0x10000> weights{};
    for (std::size_t c = 0; c < weights.size(); ++c) weights[c] = static_cast<std::uint16_t>(c);
    for (const general_ci_change& change : general_ci_changes)
        weights[change.code_point] = change.weight;
    return weights;
}();

// The first byte of a key: weights follow, or the bytes of a text that is not UTF-8, so that
// the two kinds never meet.
constexpr char weighed_mark = 'w';
constexpr char raw_mark = 'r';

// The code point at `at`, moving `at` past it; nothing for a byte sequence that is not
// UTF-8 (overlong, a surrogate, beyond U+10FFFF, cut short).
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length;
    char32_t c;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += length;
    return c;
}

}  // namespace

std::uint16_t general_ci_weight(char32_t c) {
    return c < 0x10000 ? bmp_weights[c] : general_ci_supplementary_weight;
}

void append_general_ci_key(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out += weighed_mark;
    // The end of the key without its trailing spaces.
    std::size_t kept = out.size();
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = next_code_point(text, at);
        if (!c) {
            out.resize(start);
            out += raw_mark;
            out += text;
            return;
        }
        const std::uint16_t weight = general_ci_weight(*c);
        // Seven bits a byte, the last byte's high bit clear: a key of a short text stays in
        // the string's own room, where two bytes a weight would not.
        if (weight >= 0x4000) out += static_cast<char>(0x80 | (weight >> 14));
        if (weight >= 0x80) out += static_cast<char>(0x80 | ((weight >> 7) & 0x7F));
        out += static_cast<char>(weight & 0x7F);
        if (weight != general_ci_space_weight) kept = out.size();
    }
    out.resize(kept);
}

}  // namespace tabrovia
