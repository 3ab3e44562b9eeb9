#include "value_check.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "../engines/utf8_text.h"
#include "cell_text.h"
#include "chosen_locale.h"
#include "date_text.h"
#include "decimal_text.h"
#include "iso_value.h"
#include "number_text.h"
#include "statement_texts.h"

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

// The dates each date field holds, by their ISO texts.
struct date_bounds {
    civil_time least, greatest;
    std::string_view words;
};

const date_bounds& bounds_of(field_family family) {
    static const date_bounds dates{{1000, 1, 1}, {9999, 12, 31, 23, 59, 59},
                                   "(1000-01-01 to 9999-12-31)"};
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

std::vector<checked_field> checked_fields(const FieldGrid& grid, const std::string& prefix) {
    const std::string filtered_prefix = table_prefix(prefix);
    std::vector<checked_field> fields;
    fields.reserve(grid.rows.size());
    for (const field_row& row : grid.rows)
        fields.push_back({column_name(row, filtered_prefix), read_field_rule(row)});
    return fields;
}

std::optional<value_problem> value_checker::check(const cell_value& v, const checked_field& field) {
    if (v.kind == cell_kind::empty) return std::nullopt;  // '' in a text field, else NULL
    if (v.is_formula_without_value()) {
        if (formulas_null_) return std::nullopt;
        return problem(problem_kind::no_value, std::string(unknown_value_words(v)));
    }
    if (v.kind == cell_kind::error) {
        if (errors_null_) return std::nullopt;
        return problem(problem_kind::error_cell,
                       "holds the error value " + std::string(error_value_text(v.error_code)) +
                           ", which " + field_words(field) + " can't take");
    }
    switch (field.rule.family) {
    case field_family::characters:
    case field_family::bytes: return check_text(v, field);
    case field_family::integer:
    case field_family::decimal:
    case field_family::floating: return check_number(v, field);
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
    if (v.whole != 0 && rule.family != field_family::floating) {
        shown = std::to_string(v.whole);  // the digits written
        text = shown;
    } else if (is_number_kind(v) || v.kind == cell_kind::boolean) {
        const double x = v.number;
        if (rule.family == field_family::integer && x == std::trunc(x) && x >= rule.least &&
            x <= rule.greatest)
            return std::nullopt;
        if (rule.family == field_family::floating) {
            if ((rule.is_unsigned && x < 0) || (rule.single && std::fabs(x) > FLT_MAX)) {
                scratch_.clear();
                append_round_trip_number(scratch_, x);
                return problem(problem_kind::out_of_range,
                               scratch_ + " is outside the range of " + field_words(field));
            }
            return std::nullopt;
        }
        scratch_.clear();
        append_round_trip_number(scratch_, x);
        shown = scratch_;
        text = shown;
    } else {
        text = written_text(v);
        shown = quoted(text);
    }
    const std::optional<decimal_number> n = read_decimal(text);
    if (!n)
        return problem(problem_kind::not_a_number,
                       shown + " is not a number, which " + field_words(field) + " takes");
    if (rule.family != field_family::floating) return check_digits(*n, shown, field);
    double x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    const bool overflow = ec == std::errc::result_out_of_range && n->point > 0;
    if (overflow || (rule.single && std::fabs(x) > FLT_MAX) || (rule.is_unsigned && n->negative))
        return problem(problem_kind::out_of_range,
                       shown + " is outside the range of " + field_words(field));
    return std::nullopt;
}

std::optional<value_problem> value_checker::check_date(const cell_value& v,
                                                       const checked_field& field) {
    const field_family family = field.rule.family;
    if (is_number_kind(v)) {
        if (family == field_family::time) {
            if (const std::optional<long long> seconds = duration_seconds(v.number)) {
                std::string shown;
                append_iso_duration(shown, *seconds);
                return check_time(*seconds, shown, field);
            }
        } else if (const std::optional<civil_time> t = civil_in_range(v.number, v.dates)) {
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
        return v;
    };
    switch (rule.family) {
    case field_family::unchecked: return true;
    case field_family::characters:
    case field_family::bytes:
        if (rule.padded || (texts && facts.longest_text > rule.max_length)) return false;
        if (!facts.has_numbers()) return true;
        return rule.max_length >= longest_short_text &&
               (!facts.has(cell_kind::currency) ||
                std::max(std::fabs(facts.least), std::fabs(facts.greatest)) < 1e15);
    case field_family::integer:
        return !texts && !facts.wholes && !facts.fractions && facts.least >= rule.least &&
               facts.greatest <= rule.greatest;
    case field_family::floating:
        return !texts && !(rule.is_unsigned && facts.least < 0) &&
               !(rule.single && std::max(std::fabs(facts.least), std::fabs(facts.greatest)) > FLT_MAX);
    case field_family::decimal: return false;
    default:
        // A boolean is written as its text, which no date field reads.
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
    const std::vector<checked_field> fields = checked_fields(what.grid, what.prefix);
    if (what.settings.existing_table != if_exists::append) check_table(what.table, fields, report);

    const locale_format loc = locale_of(what.settings);
    value_checker checker(loc, what.settings.errors == error_cells::null,
                          what.settings.formulas == error_cells::null);
    // The columns whose facts do not show that their field holds them all, looked at cell by
    // cell; on a clean sheet, usually none. The facts are of the rows from the first data row
    // on (or of more).
    std::vector<int> looked_at;
    const int cols = std::min(range.cols, static_cast<int>(fields.size()));
    const int above_data = range.first_row + what.first_row - 2;
    for (int c = 1; c <= cols; ++c) {
        const std::optional<column_facts> facts = book.facts_of_column(range.first_col + c - 1, above_data);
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
            p->col = range.first_col + c - 1;
            report.add(std::move(*p));
        }
    }
    return report;
}

}  // namespace tabrovia
