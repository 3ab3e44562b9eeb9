#pragma once
// Which letters a name made from a header or a sheet keeps. MySQL and MariaDB take any
// character of the Basic Multilingual Plane in a backquoted name, so "Größe (cm)" need not
// become gre_cm:
//   ascii    a-z, 0-9 and "_" alone: the long-standing rule, the default;
//   unicode  the letters and digits of every script, lower-cased;
//   latin    every script transliterated to ASCII first ("Größe" -> grosse, "Цена" -> cena).
// Other characters go as they always did: a space becomes "_", anything else is dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tabrovia {

enum class name_letters : std::uint8_t { ascii, unicode, latin };

// "ascii", "unicode" or "latin"; none for any other text.
std::optional<name_letters> name_letters_named(std::string_view word);

// The rule of one naming pass; holds the transliterator that latin opens once.
class name_rule {
public:
    explicit name_rule(name_letters letters = name_letters::ascii);
    ~name_rule();
    name_rule(const name_rule&) = delete;
    name_rule& operator=(const name_rule&) = delete;

    name_letters letters() const { return letters_; }

    // The identifier that `text` gives (may be empty).
    std::string filtered(const std::string& text) const;
    // Whether `text` may serve as a name: its first character, untrimmed, is a letter.
    bool valid_start(const std::string& text) const;
    // `text` trimmed, lower-cased and its spaces made "_": what the name would be were no
    // character changed, to tell the headers the rule renamed.
    static std::string plain(const std::string& text);

private:
    // `text` in ASCII letters, for latin.
    std::string transliterated(const std::string& text) const;

    name_letters letters_;
    struct transliterator;
    std::unique_ptr<transliterator> latin_;
};

}  // namespace tabrovia
