#include "number_format_kind.h"

#include <cctype>
#include <string>

namespace tabrovia {
namespace {

// The built-in format codes that a workbook may use by id alone (ECMA-376 Part 1, 18.8.30).
// Ids missing here have no code of their own; the locale-specific date ids and the currency
// ids are told by id below.
std::string_view builtin_code(int id) {
    switch (id) {
        case 0: return "General";
        case 1: return "0";
        case 2: return "0.00";
        case 3: return "#,##0";
        case 4: return "#,##0.00";
        case 9: return "0%";
        case 10: return "0.00%";
        case 11: return "0.00E+00";
        case 12: return "# ?/?";
        case 13: return "# ?\?/??";
        case 14: return "mm-dd-yy";
        case 15: return "d-mmm-yy";
        case 16: return "d-mmm";
        case 17: return "mmm-yy";
        case 18: return "h:mm AM/PM";
        case 19: return "h:mm:ss AM/PM";
        case 20: return "h:mm";
        case 21: return "h:mm:ss";
        case 22: return "m/d/yy h:mm";
        case 37: return "#,##0 ;(#,##0)";
        case 38: return "#,##0 ;[Red](#,##0)";
        case 39: return "#,##0.00;(#,##0.00)";
        case 40: return "#,##0.00;[Red](#,##0.00)";
        case 41: return "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)";
        case 43: return "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)";
        case 45: return "mm:ss";
        case 46: return "[h]:mm:ss";
        case 47: return "mmss.0";
        case 48: return "##0.0E+0";
        case 49: return "@";
        default: return "General";
    }
}

bool is_elapsed_time_section(std::string_view inner) {
    if (inner.empty() || inner.size() > 2) return false;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(inner[0])));
    if (c != 'h' && c != 'm' && c != 's') return false;
    return inner.size() == 1 ||
           std::tolower(static_cast<unsigned char>(inner[1])) == static_cast<unsigned char>(c);
}

// Whether `bracket` holds for the inside of a bracketed section (colours, conditions, locale
// tags, elapsed time) or `plain` for a character outside them, quoted literals and escaped
// characters.
template <class Bracket, class Plain>
bool any_part(std::string_view code, Bracket bracket, Plain plain) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const auto end = code.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (c == '\\') {
            ++i;
        } else if (c == '[') {
            const auto end = code.find(']', i + 1);
            if (end == std::string_view::npos) return false;
            if (bracket(code.substr(i + 1, end - i - 1))) return true;
            i = end;
        } else if (plain(c)) {
            return true;
        }
    }
    return false;
}

// A date format shows a day, month, year, hour or second.
bool shows_date_or_time(std::string_view code) {
    return any_part(code, is_elapsed_time_section, [](char c) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
            case 'd': case 'm': case 'y': case 'h': case 's': return true;
            default: return false;
        }
    });
}

bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A currency format carries a currency symbol, once the locale tags "[$-409]" are set aside;
// a tag with a symbol, such as "[$USD-409]" or "[$€-2]", still holds a '$'.
bool shows_currency(std::string_view code) {
    std::string rest;
    rest.reserve(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 3, "[$-") == 0) {
            std::size_t j = i + 3;
            while (j < code.size() && is_hex_digit(code[j])) ++j;
            if (j > i + 3 && j < code.size() && code[j] == ']') {
                i = j;
                continue;
            }
        }
        rest += code[i];
    }
    for (std::string_view symbol : {"$", "\u20AC", "\u00A3", "\u00A5"})
        if (rest.find(symbol) != std::string::npos) return true;
    return false;
}

}  // namespace

cell_kind number_format_kind(int format_id, std::string_view code) {
    if (code.empty()) {
        if ((format_id >= 27 && format_id <= 36) || (format_id >= 50 && format_id <= 58))
            return cell_kind::date;
        if ((format_id >= 5 && format_id <= 8) || format_id == 42 || format_id == 44)
            return cell_kind::currency;
        code = builtin_code(format_id);
    }
    if (shows_date_or_time(code)) return cell_kind::date;
    if (shows_currency(code)) return cell_kind::currency;
    return cell_kind::number;
}

bool shows_elapsed_time(int format_id, std::string_view code) {
    return any_part(code.empty() ? builtin_code(format_id) : code, is_elapsed_time_section,
                    [](char) { return false; });
}

}  // namespace tabrovia
