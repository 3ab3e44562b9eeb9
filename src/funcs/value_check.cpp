#include "value_check.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "../engines/utf8_text.h"
#include "cell_text.h"
#include "chosen_locale.h"
#include "date_text.h"
#include "decimal_scale.h"
#include "decimal_text.h"
#include "float_round_trip.h"
#include "iso_value.h"
#include "number_text.h"
#include "statement_texts.h"
#include "table_file_name.h"
#include "table_limits.h"

namespace tabrovia {
namespace {

// A text field at least this long takes the text of any number, boolean, date and currency
// amount below 10^15 without a look at it: the longest are a date with the locale's names of
// the day and the month and its time, well within.
constexpr std::uint64_t longest_short_text = 128;

bool fits_without_its_text(const cell_value& v) {
    switch (v.kind) {
    case cell_kind::number:
    case cell_kind::boolean:
    case cell_kind::date: return true;
    case cell_kind::currency: return std::fabs(v.number) < 1e15;
    default: return false;
    }
}

// The greatest exponent of a text that an integer field surely reads (MariaDB 10.11 reads up
// to 209, counted after the point).
constexpr long max_integer_exponent = 200;

// A text is shown in a message up to this many characters.
constexpr std::size_t shown_characters = 40;

// The error values by their codes ([MS-XLS] 2.5.97.2).
std::string_view error_value_text(std::uint8_t code) {
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    default: return "an error value";
    }
}

std::string field_words(const checked_field& field) {
    return "field '" + field.name + "' " + field.rule.shown;
}

// A text as a message shows it: quoted, cut after a few dozen characters, on one line.
std::string quoted(std::string_view text) {
    std::size_t end = 0, characters = 0;
    while (end < text.size() && characters < shown_characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    std::string shown(text.substr(0, end));
    // One problem a line: a line break or a tab of the cell shows as a blank.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "\"" + shown + (end < text.size() ? "...\"" : "\"");
}

value_problem problem(problem_kind kind, std::string text) { return {kind, std::move(text), 0, 0}; }

bool is_number_kind(const cell_value& v) {
    return (v.kind == cell_kind::number || v.kind == cell_kind::currency ||
            v.kind == cell_kind::date) &&
           std::isfinite(v.number);
}

std::string range_words(const field_rule& rule) {
    return "(" + std::string(rule.least_digits == "0" ? "" : "-") + std::string(rule.least_digits) +
           " to " + std::string(rule.greatest_digits) + ")";
}

// Decides a value of an integer or DECIMAL field by its exact digits.
std::optional<value_problem> check_digits(const decimal_number& n, const std::string& shown,
                                          const checked_field& field) {
    const field_rule& rule = field.rule;
    const int scale = rule.family == field_family::decimal ? rule.scale : 0;
    const decimal_number stored = round_decimal(n, scale);
    bool within = true;
    if (rule.family == field_family::integer) {
        within = whole_within(stored, rule.least_digits, rule.greatest_digits);
    } else {
        within = stored.whole_digits() <= static_cast<std::size_t>(rule.precision - rule.scale) &&
                 !(rule.is_unsigned && stored.negative);
    }
    if (!within) {
        if (rule.family == field_family::integer)
            return problem(problem_kind::out_of_range,
                           shown + " is outside the range of " + field_words(field) + " " +
                               range_words(rule));
        return problem(problem_kind::out_of_range,
                       shown + " does not fit " + field_words(field) + ", which holds " +
                           std::to_string(rule.precision - rule.scale) +
                           " digits before the point" + (rule.is_unsigned ? " and no sign" : ""));
    }
    if (n.fraction_digits() > static_cast<std::size_t>(scale))
        return problem(problem_kind::rounded, shown + " would be stored as " +
                                                  decimal_text(stored) + " in " +
                                                  field_words(field));
    return std::nullopt;
}

// The blanks the server skips around a number in a text: a space, a tab or a line break.
std::string_view without_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// An integer field reads a text's exponent only up to some 200: beyond, it takes even
// "0e999999999" for a value outside every range (and "1e-300" for no number).
bool beyond_read_exponent(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos) return false;
    long exponent = 0;
    for (std::size_t i = e + 1; i < text.size() && exponent <= max_integer_exponent; ++i)
        if (text[i] >= '0' && text[i] <= '9') exponent = exponent * 10 + (text[i] - '0');
    return exponent > max_integer_exponent;
}

// A BIT takes a whole number of its bits; the literal is written bare.
std::optional<value_problem> check_bits(const decimal_number& n, const std::string& shown,
                                        const checked_field& field) {
    if (n.fraction_digits() > 0 || !whole_within(n, "0", field.rule.bit_greatest))
        return problem(problem_kind::out_of_range, shown + " is outside the range of " +
                                                       field_words(field) + " (0 to " +
                                                       field.rule.bit_greatest + ")");
    return std::nullopt;
}

// A FLOAT or DOUBLE keeps a value when the shortest digits of what it holds are the value's;
// FLOAT(M,D) and DOUBLE(M,D) round it to D decimals first, and hold M - D digits before the
// point.
std::optional<value_problem> check_floating(const decimal_number& n, std::string_view text,
                                            const std::string& shown, const checked_field& field) {
    const field_rule& rule = field.rule;
    if (rule.is_unsigned && n.negative)
        return problem(problem_kind::out_of_range,
                       shown + " is outside the range of " + field_words(field));
    std::string rounded_text;
    if (rule.decimals >= 0) {
        const decimal_number rounded = round_decimal(n, rule.decimals);
        if (rounded.whole_digits() > static_cast<std::size_t>(rule.precision - rule.decimals))
            return problem(problem_kind::out_of_range,
                           shown + " does not fit " + field_words(field) + ", which holds " +
                               std::to_string(rule.precision - rule.decimals) +
                               " digits before the point");
        if (n.fraction_digits() > static_cast<std::size_t>(rule.decimals))
            return problem(problem_kind::rounded, shown + " would be stored as " +
                                                      decimal_text(rounded) + " in " +
                                                      field_words(field));
    }
    const floating_outcome outcome = stored_floating(n, text, rule.single);
    if (outcome.fate == floating_fate::out_of_range)
        return problem(problem_kind::out_of_range,
                       shown + " is outside the range of " + field_words(field));
    if (outcome.fate == floating_fate::changed)
        return problem(problem_kind::changed,
                       shown + " would be stored as " + outcome.stored + " in " +
                           field_words(field) + (rule.single ? ": make it DOUBLE" : ": make it DECIMAL"));
    return std::nullopt;
}

// An ENUM takes one of its members, a SET several separated by commas, each once and in the
// order of the definition; the server would store any other text changed (another member's
// case, its members reordered) or refuse it.
std::optional<value_problem> check_members(std::string_view text, const checked_field& field) {
    const std::vector<std::string>& members = field.rule.members;
    std::size_t next = 0;  // a SET's members in the definition's order
    std::string_view rest = text;
    for (;;) {
        const std::size_t comma = field.rule.is_set ? rest.find(',') : std::string_view::npos;
        const std::string_view one = rest.substr(0, comma);
        std::size_t i = next;
        while (i < members.size() && members[i] != one) ++i;
        if (i == members.size()) break;
        if (comma == std::string_view::npos) return std::nullopt;
        next = i + 1;
        rest.remove_prefix(comma + 1);
    }
    return problem(problem_kind::not_a_number,
                   quoted(text) + " is not " + (field.rule.is_set ? "a set of the members" : "a member") +
                       " of " + field_words(field) + ", each written as the definition lists it");
}

// The dates each date field holds, by their ISO texts.
struct date_bounds {
    civil_time least, greatest;
    std::string_view words;
};

const date_bounds& bounds_of(field_family family) {
    // The documented range starts at 1000; the server stores and reads back every date from
    // year 1 unchanged.
    static const date_bounds dates{{1, 1, 1}, {9999, 12, 31, 23, 59, 59},
                                   "(0001-01-01 to 9999-12-31)"};
    // TIMESTAMP counts seconds from 1970 in UTC, in 32 bits.
    static const date_bounds timestamps{{1970, 1, 1, 0, 0, 1}, {2038, 1, 19, 3, 14, 7},
                                        "(1970-01-01 00:00:01 to 2038-01-19 03:14:07)"};
    static const date_bounds years{{1901, 1, 1}, {2155, 12, 31, 23, 59, 59}, "(1901 to 2155)"};
    if (family == field_family::timestamp) return timestamps;
    if (family == field_family::year) return years;
    return dates;
}

bool before(const civil_time& a, const civil_time& b) {
    const int x[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int y[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
        if (x[i] != y[i]) return x[i] < y[i];
    return false;
}

// The ISO text a date field is written, for a message.
std::string iso_words(const civil_time& t, field_family family) {
    std::string out;
    if (family == field_family::year) {
        append_iso_year(out, t);
        return out;
    }
    append_iso_date(out, t);
    if (family != field_family::date) {
        out += ' ';
        append_iso_time(out, t);
    }
    return out;
}

std::optional<value_problem> check_civil(const civil_time& t, const checked_field& field) {
    if (field.rule.family == field_family::year && t.year == 0) return std::nullopt;  // 0000
    const date_bounds& b = bounds_of(field.rule.family);
    if (before(t, b.least) || before(b.greatest, t))
        return problem(problem_kind::out_of_range,
                       iso_words(t, field.rule.family) + " is outside the dates of " +
                           field_words(field) + " " + std::string(b.words));
    return std::nullopt;
}

std::optional<value_problem> check_time(long long seconds, const std::string& shown,
                                        const checked_field& field) {
    if (std::llabs(seconds) > max_time_seconds)
        return problem(problem_kind::out_of_range, shown + " is outside the range of " +
                                                       field_words(field) +
                                                       " (-838:59:59 to 838:59:59)");
    return std::nullopt;
}

}  // namespace

// A duration shown as elapsed time ([h]:mm:ss) is a TIME's: a date field would store a day of
// the date system's first weeks in its place, and a TIME holds no more than 838 hours.
std::optional<value_problem> check_elapsed(const cell_value& v, const checked_field& field) {
    const std::optional<long long> seconds = duration_seconds(v.number);
    if (!seconds) return std::nullopt;
    const bool within = std::llabs(*seconds) <= max_time_seconds;
    if (within && field.rule.family == field_family::time) return std::nullopt;
    std::string shown;
    append_iso_duration(shown, *seconds);
    if (within) {
        const std::optional<civil_time> t = civil_in_range(v.number, v.dates);
        return problem(problem_kind::changed,
                       "the duration " + shown + " would be stored as " +
                           (t ? iso_words(*t, field.rule.family) : "a date") + " in " +
                           field_words(field) + ": make it TIME");
    }
    return problem(problem_kind::out_of_range,
                   "the duration " + shown + " is past the 838:59:59 that a TIME holds, and " +
                       field_words(field) + " would not keep it: write it in the workbook as a " +
                       "number of hours (=A1*24) for a DECIMAL field, or as a text");
}

std::vector<checked_field> checked_fields(const FieldGrid& grid, const std::string& prefix) {
    const std::string filtered_prefix = table_prefix(prefix);
    std::vector<checked_field> fields;
    fields.reserve(grid.rows.size());
    for (const field_row& row : grid.rows)
        fields.push_back({column_name(row, filtered_prefix), read_field_rule(row)});
    return fields;
}

std::optional<value_problem> value_checker::check(const cell_value& v, const checked_field& field) {
    if (v.kind == cell_kind::empty) {  // '' in a text field, else NULL
        // A NULL in a SERIAL is its next number instead.
        if (field.rule.serial)
            return problem(problem_kind::out_of_range,
                           "is empty, and " + field_words(field) + " would take its next number instead");
        // An ENUM lists no '' (a SET takes it as no member).
        if (field.rule.family == field_family::members && !field.rule.is_set && !empty_null_)
            return problem(problem_kind::not_a_number,
                           "is empty, which " + field_words(field) +
                               " does not list: have empty cells written as NULL");
        return std::nullopt;
    }
    if (v.is_formula_without_value()) {
        if (formulas_null_) return std::nullopt;
        return problem(problem_kind::no_value, std::string(unknown_value_words(v)));
    }
    if (v.kind == cell_kind::error) {
        if (errors_null_) return std::nullopt;
        if (v.error_code == rich_value_error)
            return problem(problem_kind::error_cell, std::string(rich_value_words) + ", which " +
                                                         field_words(field) + " can't take");
        return problem(problem_kind::error_cell,
                       "holds the error value " + std::string(error_value_text(v.error_code)) +
                           ", which " + field_words(field) + " can't take");
    }
    switch (field.rule.family) {
    case field_family::characters:
    case field_family::bytes: return check_text(v, field);
    case field_family::integer:
    case field_family::decimal:
    case field_family::floating:
    case field_family::bits:
        // A BIT would store a text as its bytes, not as the number it shows.
        if (field.rule.family == field_family::bits && v.kind == cell_kind::text)
            return problem(problem_kind::not_a_number,
                           quoted(v.text) + " is a text, which " + field_words(field) +
                               " would store as its bytes");
        return check_number(v, field);
    case field_family::members: return check_members(written_text(v), field);
    case field_family::unchecked: return std::nullopt;
    default: return check_date(v, field);
    }
}

std::string_view value_checker::written_text(const cell_value& v) {
    if (v.kind == cell_kind::text) return v.text;
    scratch_.clear();
    append_cell_text(scratch_, v, loc_);
    return scratch_;
}

std::optional<value_problem> value_checker::check_text(const cell_value& v,
                                                       const checked_field& field) {
    const std::uint64_t limit = field.rule.max_length;
    if (limit >= longest_short_text && fits_without_its_text(v)) return std::nullopt;
    const std::string_view text = written_text(v);
    // A CHAR is padded with blanks to its length, and read back without any blank at its end.
    if (field.rule.padded && text.ends_with(' '))
        return problem(problem_kind::too_long, quoted(text) + " would lose its trailing blanks "
                                                              "in " + field_words(field));
    if (text.size() <= limit) return std::nullopt;  // no more characters than bytes
    if (field.rule.family == field_family::bytes)
        return problem(problem_kind::too_long, grouped(static_cast<long long>(text.size())) + " bytes do not fit " +
                                                   field_words(field));
    const std::size_t characters = utf8_characters(text);
    if (characters <= limit) return std::nullopt;
    return problem(problem_kind::too_long,
                   grouped(static_cast<long long>(characters)) + " characters do not fit " + field_words(field));
}

std::optional<value_problem> value_checker::check_number(const cell_value& v,
                                                         const checked_field& field) {
    const field_rule& rule = field.rule;
    std::string shown;
    std::string_view text;
    if (!v.digits.empty()) {
        shown = v.digits;  // the literal written, past 64 bits
        text = shown;
    } else if (v.whole != 0) {
        shown = std::to_string(v.whole);  // the digits written
        text = shown;
    } else if (is_number_kind(v) || v.kind == cell_kind::boolean) {
        const double x = v.number;
        if (rule.family == field_family::integer && x == std::trunc(x) && x >= rule.least &&
            x <= rule.greatest && !(rule.serial && x == 0))
            return std::nullopt;
        // A DOUBLE is written the shortest digits of the very double it holds.
        if (rule.family == field_family::floating && !rule.single && rule.decimals < 0 &&
            !(rule.is_unsigned && x < 0))
            return std::nullopt;
        scratch_.clear();
        append_round_trip_number(scratch_, x);
        shown = scratch_;
        text = shown;
    } else {
        text = written_text(v);
        shown = quoted(text);
        text = without_blanks(text);  // the server reads a number between blanks
    }
    const std::optional<decimal_number> n = read_decimal(text);
    if (!n || (rule.family == field_family::integer && beyond_read_exponent(text)))
        return problem(problem_kind::not_a_number,
                       shown + " is not a number, which " + field_words(field) + " takes");
    if (rule.serial && n->digits.empty())
        return problem(problem_kind::out_of_range,
                       shown + " in " + field_words(field) + " would be its next number instead");
    if (rule.family == field_family::bits) return check_bits(*n, shown, field);
    if (rule.family != field_family::floating) return check_digits(*n, shown, field);
    return check_floating(*n, text, shown, field);
}

std::optional<value_problem> value_checker::check_date(const cell_value& v,
                                                       const checked_field& field) {
    const field_family family = field.rule.family;
    if (is_number_kind(v)) {
        if (v.elapsed && family != field_family::year)
            if (std::optional<value_problem> p = check_elapsed(v, field)) return p;
        // A number in a YEAR field is the year itself; read as a date serial, it would be
        // another number.
        if (family == field_family::year && v.kind == cell_kind::number) {
            if (is_year_number(v.number)) return std::nullopt;
            scratch_.clear();
            append_round_trip_number(scratch_, v.number);
            return problem(problem_kind::out_of_range, scratch_ + " is not a year that " +
                                                           field_words(field) +
                                                           " holds (1901 to 2155, or 0)");
        }
        if (family == field_family::time) {
            if (const std::optional<long long> seconds = duration_seconds(v.number)) {
                std::string shown;
                append_iso_duration(shown, *seconds);
                return check_time(*seconds, shown, field);
            }
        } else if (const std::optional<civil_time> t = civil_in_range(v.number, v.dates)) {
            if (family == field_family::date && (t->hour != 0 || t->minute != 0 || t->second != 0))
                return problem(problem_kind::changed,
                               iso_words(*t, field_family::date_time) + " would lose its time in " +
                                   field_words(field) + ": make it DATETIME");
            return check_civil(*t, field);
        }
    }
    // Written as its text: the field reads the ISO forms alone.
    const std::string_view text = written_text(v);
    if (family == field_family::time) {
        if (const std::optional<long long> seconds = read_iso_time(text))
            return check_time(*seconds, quoted(text), field);
    } else if (const std::optional<civil_time> t = read_iso_civil(text, family)) {
        return check_civil(*t, field);
    }
    return problem(problem_kind::not_a_date, quoted(text) + " is not a value " +
                                                 field_words(field) + " reads (" +
                                                 std::string(iso_form_words(family)) + ")");
}

bool value_checker::holds_all(const column_facts& facts, const checked_field& field) {
    // The facts count no empty cells, which a SERIAL or an ENUM would not store as they are.
    if (field.rule.serial || field.rule.family == field_family::members) return false;
    if (facts.kinds == 0) return true;  // a column without values
    if ((facts.has(cell_kind::error) && !errors_null_) || facts.infinite) return false;
    if (facts.unknown && !formulas_null_) return false;
    const field_rule& rule = field.rule;
    const bool texts = facts.has(cell_kind::text);
    // A number field's checks and the dates' bounds are monotonic in the value: the least and
    // the greatest stand for every number between.
    auto number_cell = [&](double x) {
        cell_value v = cell_value::make_number(cell_kind::number, x);
        v.dates = facts.dates;
        v.elapsed = facts.elapsed;  // a duration's bounds are a TIME's
        return v;
    };
    switch (rule.family) {
    case field_family::unchecked: return true;
    case field_family::bits:
    case field_family::members: return false;
    case field_family::characters:
    case field_family::bytes:
        if (rule.padded || (texts && facts.longest_text > rule.max_length)) return false;
        if (!facts.has_numbers()) return true;
        return rule.max_length >= longest_short_text &&
               (!facts.has(cell_kind::currency) ||
                std::max(std::fabs(facts.least), std::fabs(facts.greatest)) < 1e15);
    case field_family::integer:
        return !texts && !facts.wholes && !facts.fractions && facts.least >= rule.least &&
               facts.greatest <= rule.greatest && !rule.serial;
    case field_family::floating:
        // A DOUBLE holds the very double of every number; a FLOAT rounds most of them.
        return !texts && !facts.wholes && !rule.single && rule.decimals < 0 &&
               !(rule.is_unsigned && facts.least < 0);
    case field_family::decimal: return false;
    case field_family::year:
        // A number is a year or a date serial by its value: no span stands for the rest.
        if (facts.has(cell_kind::number)) return false;
        [[fallthrough]];
    default:
        // A boolean is written as its text, which no date field reads; a DATE loses a time.
        if (rule.family == field_family::date && facts.fractions) return false;
        return !texts && !facts.has(cell_kind::boolean) && !check_date(number_cell(facts.least), field) &&
               !check_date(number_cell(facts.greatest), field);
    }
}

void check_table(const std::string& table, const std::vector<checked_field>& fields,
                 check_report& report) {
    const std::size_t table_characters = utf8_characters(table);
    if (table_characters > max_identifier_length)
        report.add(problem(problem_kind::long_name,
                           "the table name `" + table + "` has " +
                               std::to_string(table_characters) +
                               " characters, MySQL takes 64"));
    else if (const std::size_t file_bytes = table_file_name_bytes(table);
             file_bytes > max_table_file_name_bytes)
        report.add(problem(problem_kind::long_name,
                           "the table name `" + table + "` makes a file name of " +
                               std::to_string(file_bytes + 4) +
                               " bytes on the server, whose file system takes 255"));
    std::uint64_t row_bytes = null_flag_bytes(fields.size());
    for (const checked_field& field : fields) {
        const std::size_t characters = utf8_characters(field.name);
        if (characters > max_identifier_length)
            report.add(problem(problem_kind::long_name,
                               "the field name '" + field.name + "' has " +
                                   std::to_string(characters) + " characters, MySQL takes 64"));
        if (!field.rule.fault.empty())
            report.add(problem(field.rule.unknown_type ? problem_kind::unknown_type
                                                       : problem_kind::definition,
                               "field '" + field.name + "': " + field.rule.fault));
        // A type typed in (JSON, BINARY, UUID, ...) whose values no rule here judges: the
        // server may store them changed (a BINARY pads, a UUID is rewritten), which the check
        // would not see.
        else if (field.rule.family == field_family::unchecked)
            report.add(problem(problem_kind::unknown_type,
                               "field '" + field.name + "': " + field.rule.shown +
                                   " is a type whose values the check does not judge"));
        row_bytes += field.rule.row_bytes;
    }
    if (row_bytes > max_row_bytes)
        report.add(problem(problem_kind::wide_row,
                           "the row needs " + grouped(static_cast<long long>(row_bytes)) + " bytes, the server allows " +
                               grouped(static_cast<long long>(max_row_bytes))));
}

check_report check_export(workbook& book, const std::string& sheet, const used_range& range,
                          const checked_export& what) {
    check_report report(sheet);
    const std::vector<checked_field> fields =
        what.columns ? *what.columns : checked_fields(what.grid, what.prefix);
    if (!what.columns) {
        check_table(what.table, fields, report);
        check_decimal_scales(fields, what.target, report);
        check_layout(what.grid, what.prefix, fields, layout_of(what.settings), report);
    }

    const locale_format loc = locale_of(what.settings);
    value_checker checker(loc, what.settings.errors == error_cells::null, what.settings.empty_null,
                          what.settings.formulas == error_cells::null);
    // The columns whose facts do not show that their field holds them all, looked at cell by
    // cell; on a clean sheet, usually none. The facts are of the rows from the first data row
    // on (or of more).
    std::vector<int> looked_at;
    const int cols = std::min(range.cols, static_cast<int>(fields.size()));
    const int above_data = range.first_row + what.first_row - 2;
    for (int c = 1; c <= cols; ++c) {
        const std::optional<column_facts> facts = book.facts_of_column(book.sheet_column(range, c), above_data);
        if (!facts || !checker.holds_all(*facts, fields[static_cast<std::size_t>(c - 1)]))
            looked_at.push_back(c);
    }
    if (looked_at.empty()) return report;
    for (int r = what.first_row; r <= range.rows; ++r) {
        if (!book.row_has_values(r)) continue;
        for (const int c : looked_at) {
            std::optional<value_problem> p =
                checker.check(book.cell(r, c), fields[static_cast<std::size_t>(c - 1)]);
            if (!p) continue;
            p->row = range.first_row + r - 1;
            p->col = book.sheet_column(range, c);
            report.add(std::move(*p));
        }
    }
    return report;
}

}  // namespace tabrovia
