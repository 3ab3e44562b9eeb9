#include "field_type_rule.h"

#include <charconv>
#include <optional>
#include <vector>

#include "statement_texts.h"

namespace tabrovia {
namespace {

// The type words of MariaDB 10.11 and MySQL 8, with what the rule needs of each. `size` is
// the bytes of a fixed-size type, the byte limit of a TEXT or BLOB kind, or the characters of
// a CHAR without a length.
struct type_word {
    std::string_view word;
    field_family family;
    std::uint64_t size;
    std::uint64_t row_bytes;
};

constexpr std::uint64_t tiny_bytes = 255, text_bytes = 65535, medium_bytes = 16777215,
                        long_bytes = 4294967295;

constexpr type_word type_words[] = {
    {"CHAR", field_family::characters, 1, 0},
    {"CHARACTER", field_family::characters, 1, 0},
    {"NCHAR", field_family::characters, 1, 0},
    {"VARCHAR", field_family::characters, 0, 0},
    {"NVARCHAR", field_family::characters, 0, 0},
    {"VARCHARACTER", field_family::characters, 0, 0},
    // A TEXT or BLOB column keeps its bytes outside the row: the row holds their length and a
    // pointer.
    {"TINYTEXT", field_family::bytes, tiny_bytes, 9},
    {"TEXT", field_family::bytes, text_bytes, 10},
    {"MEDIUMTEXT", field_family::bytes, medium_bytes, 11},
    {"LONGTEXT", field_family::bytes, long_bytes, 12},
    {"LONG", field_family::bytes, medium_bytes, 11},
    {"TINYBLOB", field_family::bytes, tiny_bytes, 9},
    {"BLOB", field_family::bytes, text_bytes, 10},
    {"MEDIUMBLOB", field_family::bytes, medium_bytes, 11},
    {"LONGBLOB", field_family::bytes, long_bytes, 12},
    {"TINYINT", field_family::integer, 1, 1},
    {"INT1", field_family::integer, 1, 1},
    {"BOOL", field_family::integer, 1, 1},
    {"BOOLEAN", field_family::integer, 1, 1},
    {"SMALLINT", field_family::integer, 2, 2},
    {"INT2", field_family::integer, 2, 2},
    {"MEDIUMINT", field_family::integer, 3, 3},
    {"MIDDLEINT", field_family::integer, 3, 3},
    {"INT3", field_family::integer, 3, 3},
    {"INT", field_family::integer, 4, 4},
    {"INTEGER", field_family::integer, 4, 4},
    {"INT4", field_family::integer, 4, 4},
    {"BIGINT", field_family::integer, 8, 8},
    {"INT8", field_family::integer, 8, 8},
    {"DECIMAL", field_family::decimal, 0, 0},
    {"DEC", field_family::decimal, 0, 0},
    {"NUMERIC", field_family::decimal, 0, 0},
    {"FIXED", field_family::decimal, 0, 0},
    {"FLOAT", field_family::floating, 4, 4},
    {"FLOAT4", field_family::floating, 4, 4},
    {"DOUBLE", field_family::floating, 8, 8},
    {"FLOAT8", field_family::floating, 8, 8},
    {"REAL", field_family::floating, 8, 8},
    {"DATE", field_family::date, 3, 3},
    {"DATETIME", field_family::date_time, 5, 5},
    {"TIMESTAMP", field_family::timestamp, 4, 4},
    {"TIME", field_family::time, 3, 3},
    {"YEAR", field_family::year, 1, 1},
    // Types whose values the server judges alone; their row bytes as the server counts
    // them at most.
    {"BINARY", field_family::unchecked, 0, 255},
    {"VARBINARY", field_family::unchecked, 0, 0},
    {"BIT", field_family::bits, 1, 8},
    {"ENUM", field_family::members, 0, 2},
    {"SET", field_family::members, 0, 8},
    {"JSON", field_family::unchecked, 0, 12},
    {"UUID", field_family::unchecked, 0, 16},
    {"INET4", field_family::unchecked, 0, 4},
    {"INET6", field_family::unchecked, 0, 16},
    {"GEOMETRY", field_family::unchecked, 0, 12},
    {"POINT", field_family::unchecked, 0, 12},
    {"LINESTRING", field_family::unchecked, 0, 12},
    {"POLYGON", field_family::unchecked, 0, 12},
    {"MULTIPOINT", field_family::unchecked, 0, 12},
    {"MULTILINESTRING", field_family::unchecked, 0, 12},
    {"MULTIPOLYGON", field_family::unchecked, 0, 12},
    {"GEOMETRYCOLLECTION", field_family::unchecked, 0, 12},
    // BIGINT UNSIGNED NOT NULL AUTO_INCREMENT UNIQUE.
    {"SERIAL", field_family::integer, 8, 8},
    {"NATIONAL", field_family::unchecked, 0, 0},
};

// The signed and unsigned ranges of the integer types, by their bytes.
struct integer_range {
    std::uint64_t bytes;
    std::string_view least, greatest, greatest_unsigned;
    double least_value, greatest_value, greatest_unsigned_value;
};

constexpr integer_range integer_ranges[] = {
    {1, "128", "127", "255", -128.0, 127.0, 255.0},
    {2, "32768", "32767", "65535", -32768.0, 32767.0, 65535.0},
    {3, "8388608", "8388607", "16777215", -8388608.0, 8388607.0, 16777215.0},
    {4, "2147483648", "2147483647", "4294967295", -2147483648.0, 2147483647.0, 4294967295.0},
    // 2^63 - 1 and 2^64 - 1 have no double: the greatest double below 2^63 (and 2^64) stands
    // for them, as every double up to it is within the range.
    {8, "9223372036854775808", "9223372036854775807", "18446744073709551615",
     -9223372036854775808.0, 9223372036854774784.0, 18446744073709549568.0},
};

// The greatest lengths the server takes in a definition.
constexpr std::uint64_t max_char_length = 255;
constexpr std::uint64_t max_varchar_length = max_row_bytes / 4;  // 16,383 four-byte characters
// MariaDB's scale; MySQL's stops at 30, which the check holds where MySQL may get the table
// (mysql_decimal_scale).
constexpr int max_decimal_precision = 65, max_decimal_scale = 38;
// The display width of an integer or floating type, and the second's fractions of a time.
constexpr std::uint64_t max_display_width = 255, max_float_decimals = 30, max_fractions = 6;
constexpr std::uint64_t max_bits = 64;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_';
}

void skip_blanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= 0x20) ++pos;
}

std::string read_word(std::string_view text, std::size_t& pos) {
    skip_blanks(text, pos);
    std::string word;
    while (pos < text.size() && is_word_char(text[pos])) word += upper(text[pos++]);
    return word;
}

enum class list_end : std::uint8_t { more, closed, broken };

// What follows an item of a parenthesized list: a comma, the closing parenthesis, or
// anything else; skipped when it is one of the first two.
list_end after_item(std::string_view text, std::size_t& pos) {
    skip_blanks(text, pos);
    if (pos < text.size() && (text[pos] == ',' || text[pos] == ')'))
        return text[pos++] == ',' ? list_end::more : list_end::closed;
    return list_end::broken;
}

// "(a)" or "(a,b)" of whole numbers; none when the text holds no parenthesis there. A false
// `readable` tells a parenthesis whose contents are no such numbers.
std::vector<std::uint64_t> read_arguments(std::string_view text, std::size_t& pos,
                                          bool& readable) {
    std::vector<std::uint64_t> numbers;
    readable = true;
    skip_blanks(text, pos);
    if (pos >= text.size() || text[pos] != '(') return numbers;
    ++pos;
    for (;;) {
        skip_blanks(text, pos);
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), n);
        if (ec != std::errc()) {
            readable = false;
            return numbers;
        }
        numbers.push_back(n);
        pos = static_cast<std::size_t>(end - text.data());
        const list_end after = after_item(text, pos);
        if (after == list_end::more) continue;
        readable = after == list_end::closed;
        return numbers;
    }
}

// The bytes of DECIMAL(p,s): four for each nine digits on either side of the point, fewer
// for the digits left over.
std::uint64_t decimal_bytes(int precision, int scale) {
    static constexpr int leftover[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    const auto part = [](int digits) { return 4 * (digits / 9) + leftover[digits % 9]; };
    return static_cast<std::uint64_t>(part(precision - scale) + part(scale));
}

const type_word* find_word(std::string_view word) {
    for (const type_word& t : type_words)
        if (t.word == word) return &t;
    return nullptr;
}

void set_characters(field_rule& rule, std::string_view word,
                    const std::vector<std::uint64_t>& args, std::uint64_t default_length) {
    const bool varying = word.find("VAR") != std::string_view::npos;
    if (args.empty() && varying) {
        rule.fault = std::string(word) + " needs a Length";
        return;
    }
    const std::uint64_t n = args.empty() ? default_length : args[0];
    const std::uint64_t limit = varying ? max_varchar_length : max_char_length;
    if (n > limit) {
        rule.fault = rule.shown + " is longer than the " + std::to_string(limit) +
                     " characters the server takes" + (varying ? ": make it TEXT" : "");
        return;
    }
    rule.max_length = n;
    rule.row_bytes = 4 * n + (varying ? (4 * n > 255 ? 2 : 1) : 0);
    rule.padded = !varying;
}

// TEXT(n) and BLOB(n) are the smallest kind that holds n characters (n bytes for a BLOB).
void set_bytes(field_rule& rule, const type_word& t, const std::vector<std::uint64_t>& args) {
    rule.max_length = t.size;
    rule.row_bytes = t.row_bytes;
    if (args.empty()) return;
    const std::uint64_t bytes = args[0] * (t.word.find("BLOB") == std::string_view::npos ? 4 : 1);
    const type_word* kind = find_word(bytes <= tiny_bytes    ? "TINYTEXT"
                                      : bytes <= text_bytes   ? "TEXT"
                                      : bytes <= medium_bytes ? "MEDIUMTEXT"
                                                              : "LONGTEXT");
    rule.max_length = kind->size;
    rule.row_bytes = kind->row_bytes;
}

void set_integer(field_rule& rule, const type_word& t, bool is_unsigned) {
    for (const integer_range& r : integer_ranges) {
        if (r.bytes != t.size) continue;
        rule.is_unsigned = is_unsigned;
        rule.least_digits = is_unsigned ? "0" : r.least;
        rule.greatest_digits = is_unsigned ? r.greatest_unsigned : r.greatest;
        rule.least = is_unsigned ? 0.0 : r.least_value;
        rule.greatest = is_unsigned ? r.greatest_unsigned_value : r.greatest_value;
    }
    rule.row_bytes = t.row_bytes;
}

void set_decimal(field_rule& rule, const std::vector<std::uint64_t>& args) {
    if (args.size() > 2) {
        rule.fault = rule.shown + " takes a Length of precision and scale, such as 12,2";
        return;
    }
    const std::uint64_t precision = args.empty() ? 10 : args[0];
    const std::uint64_t scale = args.size() > 1 ? args[1] : 0;
    if (precision < 1 || precision > max_decimal_precision || scale > max_decimal_scale ||
        scale > precision) {
        rule.fault = rule.shown + ": the precision is 1 to 65 digits, the scale 0 to 38 and no "
                                  "more than the precision";
        return;
    }
    rule.precision = static_cast<int>(precision);
    rule.scale = static_cast<int>(scale);
    if (args.empty()) rule.shown += "(10,0)";
    rule.row_bytes = decimal_bytes(rule.precision, rule.scale);
}

// FLOAT(p) is a FLOAT up to 24 bits of precision and a DOUBLE beyond; FLOAT(m,d) and
// DOUBLE(m,d) round to d decimals and hold m - d digits before the point.
void set_floating(field_rule& rule, const type_word& t, const std::vector<std::uint64_t>& args) {
    rule.single = t.size == 4;
    rule.row_bytes = t.row_bytes;
    if (args.size() > 2) {
        rule.fault = rule.shown + " takes a Length of digits and decimals, such as 10,2";
        return;
    }
    if (args.size() == 2) {
        if (args[0] > max_display_width || args[1] > max_float_decimals || args[1] > args[0] ||
            args[0] == 0) {
            rule.fault = rule.shown + ": the digits are 1 to 255, the decimals 0 to 30 and no "
                                      "more than the digits";
            return;
        }
        rule.precision = static_cast<int>(args[0]);
        rule.decimals = static_cast<int>(args[1]);
        return;
    }
    if (args.size() == 1 && t.word.starts_with("FLOAT")) {
        if (args[0] > 53) {
            rule.fault = rule.shown + ": FLOAT takes a precision of at most 53 bits";
            return;
        }
        rule.single = args[0] <= 24;
        rule.row_bytes = rule.single ? 4 : 8;
    } else if (!args.empty()) {
        rule.fault = rule.shown + " takes a Length of digits and decimals, such as 10,2";
    }
}

// The digits of 2^bits - 1.
std::string greatest_of_bits(std::uint64_t bits) {
    const std::uint64_t greatest = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    return std::to_string(greatest);
}

void set_bits(field_rule& rule, const std::vector<std::uint64_t>& args) {
    const std::uint64_t bits = args.empty() ? 1 : args[0];
    if (args.size() > 1 || bits < 1 || bits > max_bits) {
        rule.fault = rule.shown + ": BIT holds 1 to 64 bits";
        return;
    }
    rule.is_unsigned = true;
    rule.bit_greatest = greatest_of_bits(bits);
    rule.row_bytes = (bits + 7) / 8;
}

// The members of ENUM('a','b') or SET(...): quoted texts, a quote doubled or escaped by a
// backslash within one. The server drops the blanks at a member's end. False when the list
// is no such texts.
bool read_members(std::string_view text, std::size_t& pos, std::vector<std::string>& members) {
    skip_blanks(text, pos);
    if (pos >= text.size() || text[pos] != '(') return false;
    ++pos;
    for (;;) {
        skip_blanks(text, pos);
        if (pos >= text.size() || (text[pos] != '\'' && text[pos] != '"')) return false;
        const char quote = text[pos++];
        std::string member;
        for (;;) {
            if (pos >= text.size()) return false;
            const char c = text[pos++];
            if (c == '\\' && pos < text.size()) {
                member += text[pos++];
            } else if (c == quote) {
                if (pos < text.size() && text[pos] == quote) {
                    member += text[pos++];
                    continue;
                }
                break;
            } else {
                member += c;
            }
        }
        while (!member.empty() && member.back() == ' ') member.pop_back();
        members.push_back(std::move(member));
        const list_end after = after_item(text, pos);
        if (after != list_end::more) return after == list_end::closed;
    }
}

// Where a definition takes no Length, or no more than a display width or the second's
// fractions: the server refuses it.
void check_arguments(field_rule& rule, const type_word& t, const std::vector<std::uint64_t>& args) {
    if (args.empty()) return;
    const std::string_view word = t.word;
    const bool text_kind = t.family == field_family::bytes;
    if ((text_kind && word != "TEXT" && word != "BLOB") || word == "BOOL" || word == "BOOLEAN" ||
        word == "SERIAL" || word == "DATE")
        rule.fault = rule.shown + ": " + std::string(word) + " takes no Length";
    else if (t.family == field_family::integer && (args.size() > 1 || args[0] > max_display_width))
        rule.fault = rule.shown + ": the display width of " + std::string(word) + " is at most 255";
    else if ((t.family == field_family::time || t.family == field_family::date_time ||
              t.family == field_family::timestamp) &&
             (args.size() > 1 || args[0] > max_fractions))
        rule.fault = rule.shown + ": " + std::string(word) + " keeps at most 6 decimals of a second";
}

}  // namespace

field_rule read_field_rule(const field_row& row) {
    field_rule rule;
    rule.shown = row.type;
    if (takes_length(row.type) && !row.length.empty()) rule.shown += "(" + row.length + ")";
    const std::string_view text = rule.shown;

    std::size_t pos = 0;
    std::string word = read_word(text, pos);
    const type_word* t = find_word(word);
    if (!t) {
        rule.fault = (word.empty() ? "\"" + row.type + "\"" : word) + " is not a MySQL type";
        rule.unknown_type = true;
        return rule;
    }
    if (word == "DOUBLE") {  // DOUBLE PRECISION is a DOUBLE
        std::size_t after = pos;
        if (read_word(text, after) == "PRECISION") pos = after;
    }
    bool readable = true;
    std::vector<std::uint64_t> args;
    if (t->family == field_family::members)
        readable = read_members(text, pos, rule.members);
    else
        args = read_arguments(text, pos, readable);
    // What follows the type: UNSIGNED and ZEROFILL make an integer unsigned; any other word
    // (a character set, a collation) changes what the column holds in ways the server judges.
    bool is_unsigned = false, other_words = false;
    for (std::string more = read_word(text, pos); !more.empty(); more = read_word(text, pos)) {
        if (more == "UNSIGNED" || more == "ZEROFILL")
            is_unsigned = true;
        else if (more != "SIGNED")
            other_words = true;
    }
    skip_blanks(text, pos);
    rule.family = t->family;
    rule.row_bytes = t->row_bytes;
    rule.is_unsigned = is_unsigned;
    if (!readable || pos != text.size() || other_words) {
        rule.family = field_family::unchecked;
        return rule;
    }
    check_arguments(rule, *t, args);
    if (!rule.fault.empty()) {
        rule.family = field_family::unchecked;
        return rule;
    }
    switch (t->family) {
    case field_family::characters: set_characters(rule, t->word, args, t->size); break;
    case field_family::bytes: set_bytes(rule, *t, args); break;
    case field_family::integer:
        rule.serial = t->word == "SERIAL";
        set_integer(rule, *t, is_unsigned || rule.serial);
        break;
    case field_family::bits: set_bits(rule, args); break;
    case field_family::members:
        rule.is_set = t->word == "SET";
        if (rule.members.empty()) rule.fault = rule.shown + " lists no members";
        break;
    case field_family::decimal: set_decimal(rule, args); break;
    case field_family::floating: set_floating(rule, *t, args); break;
    default: break;
    }
    if (!rule.fault.empty()) rule.family = field_family::unchecked;
    return rule;
}

}  // namespace tabrovia
