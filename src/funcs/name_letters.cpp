/*
 * Turns header and sheet texts into identifiers under one of three letter rules. The ascii and
 * latin rules end in myfuns::spchar_filter, latin after an ICU transliteration; the unicode rule
 * is worked out here, code point by code point over UTF-16. Text comes in and goes out as UTF-8,
 * and a conversion that fails gives an empty string. The constructor opens the transliterator for
 * latin alone, and the const methods reuse it.
 */
#include "name_letters.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utrans.h>

#include <stdexcept>

#include "myfuns.h"

namespace tabrovia {
namespace {

// Compared as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative and count
// as blank.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::u16string to_utf16(std::string_view text) {
    // A text never has more UTF-16 units than UTF-8 bytes, so this is room enough. A completely
    // full buffer only warns that no terminator fitted, which U_SUCCESS accepts.
    std::u16string out(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Bytes that are no UTF-8 become U+FFFD, which no rule keeps.
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string to_utf8(const std::u16string& text) {
    // Three bytes a unit is the most UTF-8 needs: a surrogate pair takes four for its two units.
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length,
                reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

// Composed: "ô" typed as "o" and a combining circumflex is one letter, as the server sees it.
std::u16string composed(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return text;
    // Composing can lengthen a text, at most threefold in UTF-16.
    std::u16string out(text.size() * 3 + 1, u'\0');
    const int32_t length = unorm2_normalize(
        nfc, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) return text;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

bool is_mark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

}  // namespace

std::optional<name_letters> name_letters_named(std::string_view word) {
    if (word == "ascii") return name_letters::ascii;
    if (word == "unicode") return name_letters::unicode;
    if (word == "latin") return name_letters::latin;
    return std::nullopt;
}

struct name_rule::transliterator {
    UTransliterator* handle = nullptr;
    ~transliterator() { utrans_close(handle); }
};

name_rule::name_rule(name_letters letters) : letters_(letters) {
    // latin_ stays null under the other rules, so transliterated() may be called for latin alone.
    if (letters != name_letters::latin) return;
    latin_ = std::make_unique<transliterator>();
    // The order matters: the second step handles Latin letters only, so other scripts must have
    // become Latin before it.
    static constexpr char16_t id[] = u"Any-Latin; Latin-ASCII";
    UErrorCode status = U_ZERO_ERROR;
    latin_->handle = utrans_openU(reinterpret_cast<const UChar*>(id), -1, UTRANS_FORWARD, nullptr,
                                  0, nullptr, &status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("the transliteration to Latin letters is not "
                                             "available (ICU: ") +
                                 u_errorName(status) + ")");
}

// Defined here, where transliterator is a complete type, as unique_ptr needs to delete it.
name_rule::~name_rule() = default;

std::string name_rule::transliterated(const std::string& text) const {
    const std::u16string original = to_utf16(text);
    const auto length = static_cast<int32_t>(original.size());
    // Transliterated in place; a text that outgrows its room is done again in more.
    for (std::size_t room = original.size() * 4 + 16;; room *= 2) {
        // Each try starts from the original with fresh lengths, since ICU changes all three in
        // place. "Größe", 5 units, gets room for 36, then 72 if that overflows.
        std::u16string work = original;
        work.resize(room);
        int32_t text_length = length;
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        utrans_transUChars(latin_->handle, reinterpret_cast<UChar*>(work.data()), &text_length,
                           static_cast<int32_t>(work.size()), 0, &limit, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) continue;
        // The text goes back untransliterated; filtered() still passes it through spchar_filter.
        if (U_FAILURE(status)) return text;
        work.resize(static_cast<std::size_t>(text_length));
        return to_utf8(work);
    }
}

std::string name_rule::filtered(const std::string& text) const {
    if (letters_ == name_letters::ascii) return myfuns::spchar_filter(text);
    if (letters_ == name_letters::latin)
        return myfuns::spchar_filter(transliterated(std::string(trimmed(text))));
    const std::u16string units = composed(to_utf16(trimmed(text)));
    std::u16string kept;
    for (std::size_t i = 0; i < units.size();) {
        UChar32 c = 0;
        U16_NEXT(units.data(), i, units.size(), c);
        // Names hold the Basic Multilingual Plane alone: no emoji, no supplementary letters.
        if (c > 0xFFFF) continue;
        c = u_tolower(c);
        // Each space gives its own "_", so two in a row give two. A mark is kept only after a kept
        // character, never at the start. "Größe (cm)" gives größe_cm: the parentheses match no
        // branch and go.
        if (c == u' ' || c == u'_')
            kept += u'_';
        else if (u_isalpha(c) || u_isdigit(c) || (is_mark(c) && !kept.empty()))
            kept += static_cast<char16_t>(c);
    }
    return to_utf8(kept);
}

bool name_rule::valid_start(const std::string& text) const {
    if (letters_ == name_letters::ascii) return myfuns::valid_start(text);
    if (text.empty() || is_blank(text.front())) return false;
    // Tested after transliteration, because the name will begin with that letter and not with the
    // one typed.
    if (letters_ == name_letters::latin) return myfuns::valid_start(transliterated(text));
    const std::u16string units = to_utf16(text);
    std::size_t i = 0;
    UChar32 c = 0;
    U16_NEXT(units.data(), i, units.size(), c);
    return c <= 0xFFFF && u_isalpha(u_tolower(c));
}

// Drops nothing inside the text, unlike filtered(): "Größe (cm)" stays größe_(cm) here, differs
// from größe_cm, and so counts as renamed.
std::string name_rule::plain(const std::string& text) {
    const std::u16string units = to_utf16(trimmed(text));
    std::u16string out;
    for (std::size_t i = 0; i < units.size();) {
        UChar32 c = 0;
        U16_NEXT(units.data(), i, units.size(), c);
        c = c == u' ' ? u'_' : u_tolower(c);
        // Supplementary characters are put back as surrogate pairs, so a header with an emoji
        // differs from its name, which has lost it.
        if (c > 0xFFFF) {
            out += U16_LEAD(c);
            out += U16_TRAIL(c);
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return to_utf8(out);
}

}  // namespace tabrovia
