#include "key_form.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collation_key.h"
#include "insert_values.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// The whitespace a server skips around a number in a text.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters of a quoted value, its escapes undone as the server reads them, in
// `scratch` where there are escapes to undo; a bare value as it is.
std::string_view unquoted(std::string_view value, bool& quoted, std::string& scratch) {
    quoted = value.size() >= 2 && value.front() == '\'' && value.back() == '\'';
    if (!quoted) return value;
    if (value.find('\\') == std::string_view::npos) return value.substr(1, value.size() - 2);
    scratch.clear();
    append_unquoted(scratch, value);
    return scratch;
}

// A number written in decimal: digits × 10^exponent, the digits without leading or trailing
// zeros (none at all for zero), so that equal values are equal in every field.
struct decimal_number {
    bool negative = false;
    std::string digits;
    long long exponent = 0;

    void normalize() {
        const std::size_t lead = digits.find_first_not_of('0');
        digits.erase(0, lead == std::string::npos ? digits.size() : lead);
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
        if (digits.empty()) negative = false, exponent = 0;
    }

    // Rounds half away from zero to `places` digits after the point, as a server stores a
    // number in a DECIMAL or an integer column.
    void round_to(int places) {
        if (digits.empty() || exponent >= -places) return;
        const long long cut = -places - exponent;
        exponent += cut;
        if (cut > static_cast<long long>(digits.size())) {
            digits.clear();
        } else {
            const bool up = digits[digits.size() - static_cast<std::size_t>(cut)] >= '5';
            digits.resize(digits.size() - static_cast<std::size_t>(cut));
            if (up) {
                std::size_t i = digits.size();
                while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
                if (i == 0) digits.insert(digits.begin(), '1');
                else ++digits[i - 1];
            }
        }
        normalize();
    }

    std::string form() const {
        return (negative ? "-" : "+") + std::to_string(exponent) + ":" + digits;
    }
};

// Exponents past this are out of every number type's range: such a value (but zero) is
// refused, and its written text is form enough.
constexpr long long exponent_limit = 100000;

// The number a text holds, as a server reads it: blanks around it, a sign, digits with or
// without a point, an exponent. Nothing for any other text.
std::optional<decimal_number> read_number(std::string_view s) {
    s = trimmed(s);
    decimal_number n;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
    std::size_t fraction = 0;
    bool point = false, any = false;
    for (; i < s.size(); ++i) {
        if (is_digit(s[i])) {
            n.digits += s[i];
            any = true;
            if (point) ++fraction;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return std::nullopt;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i == s.size() || !is_digit(s[i])) return std::nullopt;
        for (; i < s.size() && is_digit(s[i]); ++i)
            exponent = std::min(exponent * 10 + (s[i] - '0'), exponent_limit * 10);
        if (negative) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;
    n.exponent = exponent - static_cast<long long>(fraction);
    n.normalize();
    if (!n.digits.empty() && (n.exponent > exponent_limit || n.exponent < -exponent_limit))
        return std::nullopt;
    return n;
}

// The double nearest to `n`, as a server reads a number into a DOUBLE (and, rounded once
// more, into a FLOAT); nothing when it is out of a double's range.
std::optional<double> nearest_double(const decimal_number& n) {
    if (n.digits.empty()) return 0.0;
    const std::string text = (n.negative ? "-" : "") + n.digits + "e" + std::to_string(n.exponent);
    double d = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return d;
}

template <class T>
std::string bytes_of(T value) {
    if (value == 0) value = 0;  // -0 is 0 to the server
    std::string out(sizeof value, '\0');
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

// The runs of digits of a date or time text, each with the character before it.
struct digit_run {
    long long value;
    std::size_t length;
    char before;
};

std::vector<digit_run> digit_runs(std::string_view s) {
    std::vector<digit_run> runs;
    for (std::size_t i = 0; i < s.size();) {
        if (!is_digit(s[i])) {
            ++i;
            continue;
        }
        const char before = i > 0 ? s[i - 1] : '\0';
        const std::size_t start = i;
        long long value = 0;
        for (; i < s.size() && is_digit(s[i]); ++i)
            value = std::min(value * 10 + (s[i] - '0'), 1'000'000'000'000'000LL);
        runs.push_back({value, i - start, before});
    }
    return runs;
}

// A year of two digits, as the date types read it: 00 to 69 are 2000 to 2069, 70 to 99 are
// 1970 to 1999.
long long full_year(long long year, std::size_t digits) {
    if (digits > 2) return year;
    return year < 70 ? 2000 + year : 1900 + year;
}

// The fraction digits of a run, cut or filled to `places`.
std::string fraction_digits(const digit_run& run, int places) {
    std::string digits = std::to_string(run.value);
    digits.insert(0, run.length - std::min(run.length, digits.size()), '0');
    digits.resize(static_cast<std::size_t>(places), '0');
    return digits;
}

std::string number_list(std::initializer_list<long long> values) {
    std::string out;
    for (const long long v : values) out += std::to_string(v) + ",";
    return out;
}

// The first number in a type's parentheses, and the second: "DECIMAL(12,2)" gives 12 and 2.
std::pair<int, int> type_numbers(std::string_view type) {
    std::pair<int, int> numbers{-1, -1};
    const std::size_t open = type.find('(');
    if (open == std::string_view::npos) return numbers;
    const std::vector<digit_run> runs = digit_runs(type.substr(open));
    if (!runs.empty()) numbers.first = static_cast<int>(std::min(runs[0].value, 1000LL));
    if (runs.size() > 1) numbers.second = static_cast<int>(std::min(runs[1].value, 1000LL));
    return numbers;
}

std::string first_word_upper(std::string_view type) {
    std::string word;
    std::size_t i = 0;
    while (i < type.size() && is_blank(type[i])) ++i;
    for (; i < type.size() && std::isalpha(static_cast<unsigned char>(type[i])); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(type[i])));
    return word;
}

// The collations by which texts compare: utf8 general_ci by its weights; a binary one by the
// bytes, which order as the code points do, and MariaDB's _bin ones pad with spaces, where
// _nopad_bin and MySQL's _0900_bin do not.
bool general_ci(std::string_view name) {
    return name == "utf8mb4_general_ci" || name == "utf8mb3_general_ci" ||
           name == "utf8_general_ci";
}
bool no_pad_binary(std::string_view name) {
    return name.ends_with("_nopad_bin") || name.ends_with("_0900_bin") || name == "binary";
}
bool padded_binary(std::string_view name) {
    return name.ends_with("_bin") && !no_pad_binary(name);
}

}  // namespace

key_form::key_form(const field_row& field, std::string_view collation) {
    const std::string type = created_field_type(field);
    const std::string word = first_word_upper(type);
    const auto [first, second] = type_numbers(type);
    const auto is = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), word) != names.end();
    };
    if (is({"TINYINT", "SMALLINT", "MEDIUMINT", "INT", "INTEGER", "BIGINT", "BOOL", "BOOLEAN",
            "SERIAL"})) {
        kind_ = kind::whole;
    } else if (is({"DECIMAL", "DEC", "NUMERIC", "FIXED"})) {
        kind_ = kind::decimal;
        places_ = std::max(second, 0);
    } else if (is({"FLOAT", "DOUBLE", "REAL"})) {
        // FLOAT(p) of more than 24 bits of precision is a DOUBLE; (M,D) rounds to D places
        // first.
        kind_ = word == "FLOAT" && !(second < 0 && first > 24) ? kind::float_number
                                                                : kind::double_number;
        places_ = second;
    } else if (word == "DATE") {
        kind_ = kind::date;
    } else if (is({"DATETIME", "TIMESTAMP"})) {
        kind_ = kind::date_time;
        places_ = std::max(first, 0);
    } else if (word == "TIME") {
        kind_ = kind::time;
        places_ = std::max(first, 0);
    } else if (word == "YEAR") {
        kind_ = kind::year;
    } else if (is({"BIT", "BINARY", "VARBINARY", "TINYBLOB", "BLOB", "MEDIUMBLOB", "LONGBLOB"})) {
        // Compared byte for byte: the written text is the form.
        kind_ = kind::as_written;
    } else {
        std::string name(collation);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        kind_ = general_ci(name)      ? kind::text
                : padded_binary(name) ? kind::padded_bytes
                                      : kind::as_written;
        knows_collation_ = kind_ != kind::as_written || no_pad_binary(name);
    }
}

void key_form::of(std::string& out, std::string_view value) const {
    out.clear();
    bool quoted = false;
    std::string scratch;
    const std::string_view text = unquoted(value, quoted, scratch);
    const auto as_written = [&] {
        out = "=";
        out += value;
    };
    switch (kind_) {
    case kind::text:
        append_general_ci_key(out, text);
        return;
    case kind::padded_bytes:
        out = "b";
        out += text.substr(0, text.find_last_not_of(' ') + 1);
        return;
    case kind::as_written:
        as_written();
        return;
    case kind::whole:
    case kind::decimal: {
        std::optional<decimal_number> n = read_number(text);
        if (!n) return as_written();
        n->round_to(kind_ == kind::whole ? 0 : places_);
        out = n->form();
        return;
    }
    case kind::float_number:
    case kind::double_number: {
        std::optional<decimal_number> n = read_number(text);
        if (!n) return as_written();
        if (places_ >= 0) n->round_to(places_);
        const std::optional<double> d = nearest_double(*n);
        if (!d) return as_written();
        // Behind a letter, so that no value's bytes read as a written text's form ("=...").
        out = kind_ == kind::float_number ? "f" + bytes_of(static_cast<float>(*d))
                                          : "d" + bytes_of(*d);
        return;
    }
    case kind::year: {
        const std::optional<decimal_number> n = read_number(text);
        if (!n || n->negative || n->exponent < 0 ||
            static_cast<long long>(n->digits.size()) + n->exponent > 4)
            return as_written();
        long long year = 0;
        for (const char c : n->digits) year = year * 10 + (c - '0');
        for (long long e = 0; e < n->exponent; ++e) year *= 10;
        // Two digits of a text are a year of two digits ('0' is 2000); of a number, 1 to 99
        // are, and 0 is the year 0.
        const std::size_t digits =
            quoted ? trimmed(text).size() : (year == 0 || year > 99 ? 4 : 2);
        out = std::to_string(full_year(year, digits));
        return;
    }
    case kind::date:
    case kind::date_time: {
        std::vector<digit_run> runs = digit_runs(text);
        // YYYYMMDD and YYYYMMDDhhmmss in one run.
        if (runs.size() == 1 && (runs[0].length == 8 || runs[0].length == 14)) {
            long long v = runs[0].value;
            std::vector<digit_run> parts;
            for (std::size_t i = runs[0].length == 8 ? 2 : 5; i > 0; --i, v /= 100)
                parts.insert(parts.begin(), {v % 100, 2, '\0'});
            parts.insert(parts.begin(), {v, 4, '\0'});
            runs = parts;
        }
        if (runs.size() < 3) return as_written();
        const long long year = full_year(runs[0].value, runs[0].length);
        out = number_list({year, runs[1].value, runs[2].value});
        if (kind_ == kind::date) return;
        for (std::size_t i = 3; i < 6; ++i)
            out += std::to_string(i < runs.size() ? runs[i].value : 0) + ",";
        if (runs.size() > 6 && runs[6].before == '.') out += fraction_digits(runs[6], places_);
        return;
    }
    case kind::time: {
        const std::string_view s = trimmed(text);
        if (s.find(':') == std::string_view::npos) return as_written();
        const std::vector<digit_run> runs = digit_runs(s);
        // "D hh:mm:ss": days before a blank.
        const std::size_t first_blank = s.find(' ');
        const bool days = first_blank != std::string_view::npos && first_blank < s.find(':');
        const std::size_t h = days ? 1 : 0;
        if (runs.size() < h + 2) return as_written();
        long long seconds = (days ? runs[0].value * 24 : 0) + runs[h].value;
        seconds = seconds * 60 + runs[h + 1].value;
        const bool with_seconds = runs.size() > h + 2 && runs[h + 2].before == ':';
        seconds = seconds * 60 + (with_seconds ? runs[h + 2].value : 0);
        std::string fraction(static_cast<std::size_t>(places_), '0');
        if (runs.back().before == '.' && runs.size() > h + 2)
            fraction = fraction_digits(runs.back(), places_);
        // -00:00:00 is 00:00:00.
        const bool zero = seconds == 0 && fraction.find_first_not_of('0') == std::string::npos;
        const bool negative = s.front() == '-' && !zero;
        out = (negative ? "-" : "+") + std::to_string(seconds) + "." + fraction;
        return;
    }
    }
}

}  // namespace tabrovia
