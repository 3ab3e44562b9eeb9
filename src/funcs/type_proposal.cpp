#include "type_proposal.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "../engines/date_serial.h"
#include "../engines/utf8_text.h"
#include "date_text.h"
#include "field_edit.h"
#include "number_text.h"

namespace tabrovia {
namespace {

constexpr double two_63 = 9223372036854775808.0;

void set_type(field_row& row, std::string_view type) {
    row.type = type;
    row.length = default_length(type).value_or("");
}

// The engine of the CREATE TABLE (MyISAM) refuses a table whose row can take more than
// 65,535 bytes, TEXT columns counting a dozen at most. A VARCHAR(255) of utf8mb4 takes up to
// 1,022, so beyond 64 of them the table would not be made: those from the last on turn TEXT
// until the rest fit.
void fit_row_size(FieldGrid& grid) {
    constexpr std::size_t row_limit = 65535, varchar_bytes = 255 * 4 + 2, other_bytes = 12;
    std::size_t size = grid.rows.size() / 8 + 1;  // the NULL flags
    for (const field_row& row : grid.rows) size += row.type == "VARCHAR" ? varchar_bytes : other_bytes;
    for (auto row = grid.rows.rbegin(); size > row_limit && row != grid.rows.rend(); ++row) {
        if (row->type != "VARCHAR") continue;
        set_type(*row, "TEXT");
        size -= varchar_bytes - other_bytes;
    }
}

}  // namespace

void column_census::add(const cell_value& v) {
    switch (v.kind) {
    case cell_kind::empty:
    case cell_kind::error:  // the rows stop at it anyway, naming the cell
        return;
    case cell_kind::boolean: kinds_ |= booleans; return;
    case cell_kind::text:
        kinds_ |= texts;
        longest_characters_ = std::max(longest_characters_, utf8_characters(v.text));
        longest_bytes_ = std::max(longest_bytes_, v.text.size());
        return;
    case cell_kind::number:
        add_number(v.number, numbers);
        literal_wholes_ = literal_wholes_ || v.whole != 0 || !v.digits.empty();
        // A literal's own digits (cell_value::whole) are a 64-bit integer, whatever its double.
        if (!v.digits.empty() || (v.whole == 0 && std::isfinite(v.number) &&
                                  !(v.number >= -two_63 && v.number < two_63)))
            add_beyond_bigint(v);
        return;
    case cell_kind::currency: {
        add_number(v.number, currency);
        // The only other kind whose text can be long: an amount is written without exponent.
        currency_text_.clear();
        append_currency(currency_text_, v.number, ".");
        longest_characters_ = std::max(longest_characters_, currency_text_.size());
        longest_bytes_ = std::max(longest_bytes_, currency_text_.size());
        return;
    }
    case cell_kind::date:
        all_elapsed_ = all_elapsed_ && v.elapsed;
        add_date(v.number, v.dates);
        return;
    }
}

void column_census::add_number(double number, kind_bit kind) {
    if (!std::isfinite(number)) {
        kinds_ |= texts;  // written as its text "NAN" or "INF" in any field
        return;
    }
    if ((kinds_ & (numbers | currency)) == 0) least_ = greatest_ = number;
    kinds_ |= kind;
    all_integral_ = all_integral_ && number == std::trunc(number);
    least_ = std::min(least_, number);
    greatest_ = std::max(greatest_, number);
}

void column_census::add_beyond_bigint(const cell_value& v) {
    constexpr double two_64 = 18446744073709551616.0;
    constexpr double decimal_limit = 1e65;  // written in the exponent form beyond
    beyond_bigint_ = true;
    std::string_view digits = v.digits;
    char written[80];
    if (digits.empty()) {
        // A double's own digits: every double this large is a whole number.
        if (!(v.number >= 0 && v.number < two_64)) beyond_unsigned_ = true;
        if (!(std::fabs(v.number) < decimal_limit)) {
            widest_whole_ = std::max<std::size_t>(widest_whole_, 66);
            return;
        }
        const auto end = std::to_chars(written, written + sizeof written, std::fabs(v.number),
                                       std::chars_format::fixed)
                             .ptr;
        digits = std::string_view(written, static_cast<std::size_t>(end - written));
    } else {
        // The literal's: its double may round to 2^64 while its digits fit an UNSIGNED.
        std::uint64_t u = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), u);
        if (ec != std::errc() || end != digits.data() + digits.size()) beyond_unsigned_ = true;
        if (digits.starts_with('-')) digits.remove_prefix(1);
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    }
    widest_whole_ = std::max(widest_whole_, digits.size());
}

void column_census::add_date(double serial, date_system system) {
    const std::optional<civil_time> t = civil_in_range(serial, system);
    // Beyond the dates a date field takes (DATE and DATETIME from year 1000): rows write the
    // text.
    if (!t || t->year < 1000) {
        kinds_ |= texts;
        return;
    }
    kinds_ |= dates;
    time_of_day_ = time_of_day_ || t->hour != 0 || t->minute != 0 || t->second != 0;
    // Day 0 is serial 0 of the workbook's own date system: 1899-12-30 or 1904-01-01.
    static const civil_time epochs[] = {civil_from_serial(serial_1900(0, date_system::d1900)),
                                        civil_from_serial(serial_1900(0, date_system::d1904))};
    const civil_time& epoch = epochs[system == date_system::d1904];
    all_day_zero_ = all_day_zero_ && t->year == epoch.year && t->month == epoch.month &&
                    t->day == epoch.day;
}

void column_census::propose(field_row& row) const {
    // The whole range of an INT. Whole numbers are written with all their digits, which a
    // DOUBLE would round past 2^53: they take the narrowest type that holds them exactly.
    constexpr double int_least = -2147483648.0, int_greatest = 2147483647.0;
    constexpr std::size_t decimal_digits = 65;  // DECIMAL's most
    constexpr std::size_t varchar_characters = 255, text_bytes = 65535;

    if (kinds_ == booleans) return set_type(row, "TINYINT");
    if (kinds_ == numbers && all_integral_) {
        if (least_ >= int_least && greatest_ <= int_greatest) return set_type(row, "INT");
        if (!beyond_bigint_) return set_type(row, "BIGINT");
        if (least_ >= 0 && !beyond_unsigned_) return set_type(row, "BIGINT UNSIGNED");
        if (widest_whole_ <= decimal_digits) {
            row.type = "DECIMAL";
            row.length = std::to_string(widest_whole_) + ",0";
            return;
        }
        // Past DECIMAL's digits a double is still its own value; a literal's digits are not.
        if (!literal_wholes_) return set_type(row, "DOUBLE");
    } else if (kinds_ != 0 && (kinds_ & ~(numbers | currency)) == 0 && !literal_wholes_) {
        return set_type(row, "DOUBLE");
    }
    if (kinds_ == dates) {
        // Durations ([h]:mm:ss) are a TIME's, however many days they run; the check refuses
        // those past its 838 hours.
        if (all_elapsed_) return set_type(row, "TIME");
        if (!time_of_day_) return set_type(row, "DATE");
        if (all_day_zero_) return set_type(row, "TIME");
        return set_type(row, "DATETIME");
    }
    // Text, kinds mixed, or no value at all. Only texts and amounts write more than a few
    // dozen characters: a number's text has at most 22, a date's the locale's short forms.
    if (longest_characters_ <= varchar_characters) return set_type(row, "VARCHAR");
    if (longest_bytes_ <= text_bytes) return set_type(row, "TEXT");
    set_type(row, "MEDIUMTEXT");
}

void add_to_census(workbook& book, int first_row, std::vector<column_census>& columns,
                   const std::function<void()>& after_row) {
    const used_range range = book.used();
    if (columns.size() < static_cast<std::size_t>(range.cols))
        columns.resize(static_cast<std::size_t>(range.cols));
    for (int r = first_row; r <= range.rows; ++r) {
        if (!book.row_has_values(r)) continue;
        for (int c = 1; c <= range.cols; ++c)
            columns[static_cast<std::size_t>(c - 1)].add(book.cell(r, c));
        after_row();
    }
}

void propose_from_census(const std::vector<column_census>& columns, FieldGrid& grid) {
    for (std::size_t k = 0; k < grid.rows.size(); ++k)
        (k < columns.size() ? columns[k] : column_census{}).propose(grid.rows[k]);
    fit_row_size(grid);
}

void propose_field_types(workbook& book, int first_row, FieldGrid& grid,
                         const std::function<void()>& after_row) {
    std::vector<column_census> columns;
    add_to_census(book, first_row, columns, after_row);
    propose_from_census(columns, grid);
}

}  // namespace tabrovia
