#pragma once
// What the value check found: each problem with its place, worst first, and the lines that
// the front ends show for them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grouped_number.h"

namespace tabrovia {

// The kinds of problem, worst first: those of the table itself, which the server would refuse
// whole, then the cells it would refuse, then those it would store changed.
enum class problem_kind : std::uint8_t {
    unknown_type,  // a type word that is not a MySQL type
    definition,    // a definition the server refuses, such as VARCHAR(20000)
    long_name,     // a table or field name beyond 64 characters
    name_clash,    // an added id column named as a field, two fields of one name
    wide_row,      // the fields together beyond the row limit
    error_cell,    // #N/A, #DIV/0! and the others
    no_value,      // a formula stored without its value, told in one line for them all
    null_refused,  // no value for a column that takes no NULL, or for a key
    not_listed,    // a value an ENUM or SET column does not list
    repeated_key,  // a key that an earlier row of the sheet has already
    too_long,      // a text beyond its field's length
    out_of_range,  // a number or date beyond its field's range
    not_a_number,  // a text that a number field does not read
    not_a_date,    // a text that a date field does not read
    rounded,       // a number that its field would store rounded
    changed,       // a value its field would store otherwise: a float's digits, a date's time
};
inline constexpr std::size_t problem_kinds = static_cast<std::size_t>(problem_kind::changed) + 1;

// Whose words the remedies are in: the window's controls or the command line's options.
enum class remedy_words : std::uint8_t { window, command_line };

struct value_problem {
    problem_kind kind = problem_kind::unknown_type;
    std::string text;  // what is wrong
    int row = 0;       // the cell's sheet row and column, 1-based; 0 for the table's problems
    int col = 0;
};

// The most characters of a MySQL table or column name.
inline constexpr std::size_t max_identifier_length = 64;

// One line to show: its place ('sheet "Data", cell B2'; empty for the table) and its text.
struct problem_line {
    std::string where;
    std::string text;
};

class check_report {
public:
    // Problems listed at most; the rest are only counted.
    static constexpr std::size_t max_listed = 100;

    explicit check_report(std::string sheet = {}) : sheet_(std::move(sheet)) {}

    // Takes a problem found; the cells' problems in the order of the sheet's rows.
    void add(value_problem problem);

    bool passed() const { return found_ == 0; }
    std::size_t found() const { return found_; }
    // The problems listed, worst first, in the order found within a kind.
    std::vector<value_problem> listed() const;

    // The lines of the problems listed; the first problem of each kind says its remedy.
    // A last line counts the problems not listed. `error_cell_remedy` and `no_value_remedy`,
    // when given, name the front end's own way of writing error cells, and formulas without
    // a value, as NULL.
    std::vector<problem_line> lines(remedy_words words = remedy_words::window,
                                    std::string_view error_cell_remedy = {},
                                    std::string_view no_value_remedy = {}) const;

private:
    // What the line of the first formula without a value adds: how many more, and where.
    std::string no_values_line() const;

    std::string sheet_;
    std::array<std::vector<value_problem>, problem_kinds> kinds_;
    std::size_t found_ = 0;
    std::size_t no_values_ = 0;  // the formulas without a value among them
};

}  // namespace tabrovia
