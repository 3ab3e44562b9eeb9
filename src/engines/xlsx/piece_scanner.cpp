#include "piece_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text_escapes.h"

namespace tabrovia::xlsx {

namespace {

// Items lie two levels down in every workbook part; an element deeper than this, or a tag
// with more attributes, is left to expat, which also applies the readers' own limits.
constexpr std::size_t max_depth = 64;
constexpr std::size_t max_attributes = 16;

[[noreturn]] void unsure() { throw scan_unsure("the piece is left to the XML parser"); }

// Whether the `size` bytes at `a` and at `b` are the same. The names compared are a few bytes
// long, and every cell's tags compare some: a call of memcmp costs more than the comparing.
bool same_bytes(const char* a, const char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// What a byte is in text: plain bytes run on; the others need a closer look.
enum byte_class : std::uint8_t { plain, markup, reference, bracket, multibyte, refused };

constexpr std::array<std::uint8_t, 256> byte_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c) classes[c] = refused;  // controls, and CR (line ends normalize)
    classes['\t'] = plain;
    classes['\n'] = plain;
    classes['<'] = markup;
    classes['&'] = reference;
    classes[']'] = bracket;  // "]]>" may not stand in text
    classes[0x7F] = refused;
    for (int c = 0x80; c < 0x100; ++c) classes[c] = multibyte;
    return classes;
}();

// The bytes of the plain names read here: ASCII letters and '_' first, then digits, '-', '.'.
constexpr std::uint8_t starts_name = 1, continues_name = 2;
constexpr std::array<std::uint8_t, 256> name_bytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 'a'; c <= 'z'; ++c) bytes[c] = starts_name | continues_name;
    for (int c = 'A'; c <= 'Z'; ++c) bytes[c] = starts_name | continues_name;
    bytes['_'] = starts_name | continues_name;
    for (int c = '0'; c <= '9'; ++c) bytes[c] = continues_name;
    bytes['-'] = continues_name;
    bytes['.'] = continues_name;
    return bytes;
}();

bool name_start(char c) { return name_bytes[static_cast<unsigned char>(c)] & starts_name; }
bool name_char(char c) { return name_bytes[static_cast<unsigned char>(c)] & continues_name; }

// The bytes an attribute value runs on over: not its quote, nor what expat would refuse or
// normalize (markup, references, controls and line breaks), nor the start of a multibyte
// character, which is checked on its own.
constexpr std::array<bool, 256> plain_in_values = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
    plain['"'] = plain['\''] = plain['<'] = plain['&'] = false;
    return plain;
}();

// White space as the scanner reads it; a carriage return is left to expat, which normalizes it.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The length of the UTF-8 sequence at `p` (before `end`) when it is a character XML allows;
// 0 otherwise. Overlong forms, surrogates and U+FFFE/U+FFFF are refused.
std::size_t character_length(const unsigned char* p, const unsigned char* end) {
    const auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    const unsigned c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        return p[1] == 0xBF && p[2] >= 0xBE ? 0 : 3;
    }
    if (c >= 0xE1 && c <= 0xEE) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

bool allowed_character(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

class scanner {
public:
    scanner(piece_handler& decoder, const piece_layout& layout, const part_piece& piece)
        : decoder_(decoder), layout_(layout), piece_(piece),
          end_(piece.bytes.data() + (piece.last ? piece.bytes.size() : piece.length)) {
        scratch_.resize(256);
    }

    void run() {
        static const char* const no_attributes[] = {nullptr};
        for (const std::string& name : layout_.enclosing) {
            open_.push_back({name, xml_local_name(name.c_str())});
            decoder_.start(open_.back().local, const_cast<const char**>(no_attributes));
        }
        if (open_.size() > max_depth || !decoder_.between_items()) unsure();
        const std::size_t enclosing_depth = open_.size();
        const char* p = piece_.bytes.data();
        while (p < end_) p = *p == '<' ? tag(p) : text(p);
        if (piece_.last) {
            if (!open_.empty()) unsure();  // cut short: expat tells how
            return;
        }
        // The parse must meet the next piece's first item right here, between two items at
        // the depth the piece began at, as the reading by expat requires.
        if (open_.size() != enclosing_depth || !decoder_.between_items()) unsure();
        const char* const all_end = piece_.bytes.data() + piece_.bytes.size();
        if (p >= all_end || *p != '<') unsure();
        const char* name_end = nullptr;
        const std::string_view name = element_name(p + 1, all_end, name_end);
        if (name != layout_.item) unsure();
        read_attributes(name_end, all_end);
    }

private:
    // A name of the plain form at `p`, which must be followed by more bytes before `end`.
    static std::string_view element_name(const char* p, const char* end, const char*& name_end) {
        if (p >= end || !name_start(*p)) unsure();
        const char* q = p + 1;
        while (q < end && name_char(*q)) ++q;
        if (q >= end || *q == ':') unsure();
        name_end = q;
        return {p, static_cast<std::size_t>(q - p)};
    }

    // Reads the attributes of a start tag from `p` up to its end, into scratch_ and
    // attributes_; returns where the tag ends, past "/>" or ">", and whether it closes itself.
    const char* read_attributes(const char* p, const char* end, bool* empty = nullptr) {
        // Where each name and value ends and begins, from `from`: left uninitialized, as only
        // the first `count` are used.
        struct bounds {
            std::size_t name, name_end, value, value_end;
        };
        bounds found[max_attributes];
        std::size_t count = 0;
        const char* const from = p;
        const auto at = [&](const char* q) { return static_cast<std::size_t>(q - from); };
        for (;;) {
            const char* const before = p;
            while (p < end && blank(*p)) ++p;
            if (p >= end) unsure();
            if (*p == '>' || *p == '/') {
                if (*p == '/' && (p + 1 >= end || p[1] != '>')) unsure();
                if (empty) *empty = *p == '/';
                break;
            }
            // Attributes are separated by white space.
            if (p == before || count == max_attributes) unsure();
            // An attribute name may carry one prefix, as xml:space does.
            const char* const name_begin = p;
            if (!name_start(*p)) unsure();
            ++p;
            while (p < end && name_char(*p)) ++p;
            if (p < end && *p == ':') {
                ++p;
                if (p >= end || !name_start(*p)) unsure();
                while (p < end && name_char(*p)) ++p;
            }
            const std::size_t name_size = static_cast<std::size_t>(p - name_begin);
            for (std::size_t i = 0; i < count; ++i)
                if (found[i].name_end - found[i].name == name_size &&
                    same_bytes(name_begin, from + found[i].name, name_size))
                    unsure();  // expat refuses the tag
            bounds& b = found[count++];
            b.name = at(name_begin);
            b.name_end = at(p);
            while (p < end && blank(*p)) ++p;
            if (p >= end || *p != '=') unsure();
            ++p;
            while (p < end && blank(*p)) ++p;
            if (p >= end || (*p != '"' && *p != '\'')) unsure();
            const char quote = *p++;
            b.value = at(p);
            for (;;) {
                while (p < end && plain_in_values[static_cast<unsigned char>(*p)]) ++p;
                if (p >= end) unsure();
                if (*p == quote) break;
                // Values holding references or white space other than blanks are normalized
                // by expat; those are left to it.
                if (static_cast<unsigned char>(*p) < 0x80) {
                    if (*p != '"' && *p != '\'') unsure();
                    ++p;  // the other quote
                    continue;
                }
                const std::size_t n = character_length(reinterpret_cast<const unsigned char*>(p),
                                                       reinterpret_cast<const unsigned char*>(end));
                if (n == 0) unsure();
                p += n;
            }
            b.value_end = at(p);
            ++p;
        }
        // The decoders take names and values ended by a NUL: the tag is copied once, and the
        // byte after each name ('=' or a blank) and each closing quote become NULs.
        const std::size_t size = at(p);
        if (scratch_.size() < size) scratch_.resize(std::max(size, 2 * scratch_.size()));
        char* const copy = scratch_.data();
        std::memcpy(copy, from, size);
        for (std::size_t i = 0; i < count; ++i) {
            copy[found[i].name_end] = '\0';
            copy[found[i].value_end] = '\0';
            attributes_[2 * i] = copy + found[i].name;
            attributes_[2 * i + 1] = copy + found[i].value;
        }
        attributes_[2 * count] = nullptr;
        return p + (*p == '/' ? 2 : 1);
    }

    const char* tag(const char* p) {
        if (open_.empty()) unsure();  // markup after the root element: expat decides
        if (p + 1 >= end_) unsure();
        if (p[1] == '/') {
            // The end tag must name the open element as the part wrote it.
            const open_element open = open_.back();
            p += 2;
            if (static_cast<std::size_t>(end_ - p) <= open.written.size() ||
                !same_bytes(p, open.written.data(), open.written.size()))
                unsure();
            p += open.written.size();
            while (p < end_ && blank(*p)) ++p;
            if (p >= end_ || *p != '>') unsure();
            open_.pop_back();
            decoder_.end(open.local);
            return p + 1;
        }
        const char* name_end = nullptr;
        const std::string_view name = element_name(p + 1, end_, name_end);
        bool empty = false;
        p = read_attributes(name_end, end_, &empty);
        if (open_.size() >= max_depth) unsure();
        decoder_.start(name, attributes_.data());
        if (empty) decoder_.end(name);
        else open_.push_back({name, name});
        return p;
    }

    const char* text(const char* p) {
        if (open_.empty()) {
            // After the root element only white space may follow, which expat does not report.
            while (p < end_ && blank(*p)) ++p;
            if (p < end_ && *p != '<') unsure();
            return p;
        }
        const char* run = p;
        while (p < end_) {
            const std::uint8_t kind = byte_classes[static_cast<unsigned char>(*p)];
            if (kind == plain) {
                ++p;
                continue;
            }
            if (kind == markup) break;
            if (kind == refused) unsure();
            if (kind == bracket) {
                if (end_ - p >= 3 && p[1] == ']' && p[2] == '>') unsure();
                if (end_ - p < 3) unsure();
                ++p;
                continue;
            }
            if (kind == multibyte) {
                const std::size_t n = character_length(reinterpret_cast<const unsigned char*>(p),
                                                       reinterpret_cast<const unsigned char*>(end_));
                if (n == 0) unsure();
                p += n;
                continue;
            }
            // A reference: the text before it, then its character, as expat reports them.
            if (p > run) decoder_.text({run, static_cast<std::size_t>(p - run)});
            p = reference(p);
            run = p;
        }
        if (p > run) decoder_.text({run, static_cast<std::size_t>(p - run)});
        return p;
    }

    const char* reference(const char* p) {
        const char* const semicolon =
            static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(
                                                            std::min<std::ptrdiff_t>(end_ - p, 12))));
        if (!semicolon) unsure();
        const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
        char single = 0;
        if (name == "lt") single = '<';
        else if (name == "gt") single = '>';
        else if (name == "amp") single = '&';
        else if (name == "quot") single = '"';
        else if (name == "apos") single = '\'';
        if (single) {
            decoder_.text({&single, 1});
            return semicolon + 1;
        }
        if (name.size() < 2 || name[0] != '#') unsure();
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) unsure();
        std::uint32_t code = 0;
        for (const char c : digits) {
            std::uint32_t digit;
            if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else unsure();
            code = code * (hex ? 16 : 10) + digit;
        }
        if (!allowed_character(code)) unsure();
        character_.clear();
        append_utf8(character_, code);
        decoder_.text(character_);
        return semicolon + 1;
    }

    piece_handler& decoder_;
    const piece_layout& layout_;
    const part_piece& piece_;
    const char* end_;  // the piece's own bytes end here
    struct open_element {
        std::string_view written;  // as the part writes it: enclosing elements may be prefixed
        std::string_view local;
    };
    std::vector<open_element> open_;
    std::string scratch_;                 // the current tag's attributes, each ended by a NUL
    std::array<const char*, 2 * max_attributes + 1> attributes_{};
    std::string character_;
};

}  // namespace

void scan_piece(piece_handler& decoder, const piece_layout& layout, const part_piece& piece) {
    scanner(decoder, layout, piece).run();
}

}  // namespace tabrovia::xlsx
