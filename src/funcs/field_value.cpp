#include "field_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "cell_text.h"
#include "date_text.h"
#include "iso_value.h"
#include "number_text.h"
#include "statement_texts.h"

namespace tabrovia {
namespace {

struct form_name {
    std::string_view name;
    value_form form;
};

// Every type name that is not text. The integer and bit types take whole numbers, the
// fixed and floating types any number; all of them read a bare C-form literal.
constexpr form_name typed_names[] = {
    {"TINYINT", value_form::number},   {"SMALLINT", value_form::number},
    {"MEDIUMINT", value_form::number}, {"INT", value_form::number},
    {"INTEGER", value_form::number},   {"BIGINT", value_form::number},
    {"DECIMAL", value_form::number},   {"DEC", value_form::number},
    {"NUMERIC", value_form::number},   {"FIXED", value_form::number},
    {"FLOAT", value_form::number},     {"DOUBLE", value_form::number},
    {"REAL", value_form::number},      {"BIT", value_form::number},
    {"SERIAL", value_form::number},    {"MIDDLEINT", value_form::number},
    {"BOOL", value_form::number},      {"BOOLEAN", value_form::number},
    {"DATE", value_form::date},        {"DATETIME", value_form::date_time},
    {"TIMESTAMP", value_form::date_time}, {"TIME", value_form::time},
    {"YEAR", value_form::year},
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool equal_ignoring_case(std::string_view word, std::string_view upper_name) {
    if (word.size() != upper_name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] & ~0x20) != upper_name[i]) return false;  // letters only: bit 5 is case
    return true;
}

// The shortest text that reads back as the double the cell holds: fewer digits would change
// the value, as 15 significant digits turn 0.30000000000000004 into 0.3. An integer the
// workbook wrote beyond a double's digits keeps them all.
void append_c_number(std::string& out, const cell_value& v) {
    if (!v.digits.empty()) {
        out += v.digits;
        return;
    }
    if (v.whole == 0) {
        append_round_trip_number(out, v.number);
        return;
    }
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v.whole).ptr);
}

// The cell text rule's form, quoted: every value of a text field, and whatever a number or
// date field takes as it is.
void append_quoted_cell_text(std::string& out, const cell_value& v, const locale_format& loc) {
    out += '\'';
    if (v.kind == cell_kind::text) {
        append_escaped(out, v.text);  // its own text: no copy needed
    } else {
        // Written in place: a number's, date's or boolean's text seldom holds a character to
        // escape, and only then is it copied out and escaped back in.
        const std::size_t start = out.size();
        append_cell_text(out, v, loc);
        if (needs_escaping(std::string_view(out).substr(start))) {
            const std::string text = out.substr(start);
            out.resize(start);
            append_escaped(out, text);
        }
    }
    out += '\'';
}

void append_date_value(std::string& out, const civil_time& t, value_form form) {
    out += '\'';
    switch (form) {
    case value_form::date: append_iso_date(out, t); break;
    case value_form::year: append_iso_year(out, t); break;
    default:  // date and time
        append_iso_date(out, t);
        out += ' ';
        append_iso_time(out, t);
    }
    out += '\'';
}

}  // namespace

value_form form_of_field_type(std::string_view type) {
    std::size_t begin = 0;
    while (begin < type.size() && static_cast<unsigned char>(type[begin]) <= 0x20) ++begin;
    std::size_t end = begin;
    while (end < type.size() && is_letter(type[end])) ++end;
    const std::string_view word = type.substr(begin, end - begin);
    for (const form_name& f : typed_names)
        if (equal_ignoring_case(word, f.name)) return f.form;
    return value_form::text;
}

value_settings value_settings_for(const FieldGrid& grid, bool empty_null, bool errors_null,
                                  bool formulas_null) {
    value_settings settings;
    settings.columns.reserve(grid.rows.size());
    for (const field_row& row : grid.rows) settings.columns.push_back(form_of_field_type(row.type));
    settings.empty_null = empty_null;
    settings.errors_null = errors_null;
    settings.formulas_null = formulas_null;
    return settings;
}

void append_field_value(std::string& out, const cell_value& v, value_form form, bool empty_null,
                        const locale_format& loc, bool errors_null, bool formulas_null) {
    if (v.kind == cell_kind::error) {
        if (!(v.is_formula_without_value() ? formulas_null : errors_null)) throw conversion_error(v);
        out += "NULL";
        return;
    }
    if (form == value_form::text) {
        if (v.kind == cell_kind::empty && empty_null)
            out += "NULL";
        else
            append_quoted_cell_text(out, v, loc);
        return;
    }
    if (v.kind == cell_kind::empty) {
        out += "NULL";
        return;
    }
    const bool numeric = v.kind == cell_kind::number || v.kind == cell_kind::currency ||
                         v.kind == cell_kind::date;
    if (form == value_form::number) {
        if (numeric && std::isfinite(v.number))
            append_c_number(out, v);
        else if (v.kind == cell_kind::boolean)
            out += v.number != 0 ? '1' : '0';
        else  // the server converts a text that holds a number, and refuses any other
            append_quoted_cell_text(out, v, loc);
        return;
    }
    if (numeric && form == value_form::time) {
        // A TIME is a duration: whole days count, as the field holds up to 838 hours.
        if (const std::optional<long long> seconds = duration_seconds(v.number)) {
            out += '\'';
            append_iso_duration(out, *seconds);
            out += '\'';
            return;
        }
    } else if (numeric && form == value_form::year && v.kind == cell_kind::number &&
               is_year_number(v.number)) {
        // The number is the year: bare, as a quoted '0' would be read as 2000.
        append_c_number(out, v);
        return;
    } else if (numeric) {
        if (const std::optional<civil_time> t = civil_in_range(v.number, v.dates)) {
            append_date_value(out, *t, form);
            return;
        }
    }
    // A text stays a text: servers read ISO texts themselves and refuse others in strict mode.
    append_quoted_cell_text(out, v, loc);
}

}  // namespace tabrovia
