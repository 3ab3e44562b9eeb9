/*
 * Collects the problems found in a sheet's values and turns them into lines for the user. add()
 * counts each problem but stores only a limited number of each kind; listed() joins the stored
 * ones under one overall limit, and lines() words them, giving the remedy once for each kind.
 * Because the counters go on past the limits, the closing line can still tell how many problems
 * were left out.
 */
#include "check_report.h"

#include <algorithm>
#include <iterator>

#include "../engines/cell_address.h"
#include "../engines/sheet_error.h"
#include "field_edit.h"

namespace tabrovia {
namespace {

// What the user can do about each kind of problem, said once, in the window's words.
constexpr const char* window_remedies[] = {
    "choose one of the Edit Field dialog's types",
    "change the field's type or Length",
    "shorten the name",
    "rename the field, or give the added id column another name",
    "make the long text fields TEXT (Propose Types does)",
    "mend the cell in the workbook, or have error cells written as NULL",
    "open and save the workbook in a spreadsheet program so that it stores the values",
    "fill the cell, or leave the column to its default",
    "use one of the values the column lists",
    "keep one row of each key",
    "make the field longer, or TEXT (Propose Types does)",
    "choose a wider type, such as BIGINT, DECIMAL or DOUBLE (Propose Types does)",
    "make the field a text type such as VARCHAR, or mend the cells",
    "make the field a text type such as VARCHAR, or write the dates as YYYY-MM-DD",
    "give the field the decimals: DECIMAL with a Length such as 12,2, or DOUBLE",
    "give the field the type the line names",
};

// The same in the command line's words.
constexpr const char* command_line_remedies[] = {
    "choose one of the types --field takes: ",
    "change the field's type or LENGTH (--field N:NAME:TYPE:LENGTH)",
    "shorten the name",
    "rename the field (--field N:NAME:TYPE), or give --id-column another name",
    "make the long text fields TEXT (--detect-types does)",
    "mend the cell in the workbook, or give --error-cells null to write NULL",
    "open and save the workbook in a spreadsheet program so that it stores the values, or "
    "give --formulas-without-value null to write NULL",
    "fill the cell, or leave the column to its default",
    "use one of the values the column lists",
    "keep one row of each key",
    "make the field longer, or TEXT (--detect-types does)",
    "choose a wider type, such as BIGINT, DECIMAL or DOUBLE (--detect-types does)",
    "make the field a text type such as VARCHAR, or mend the cells",
    "make the field a text type such as VARCHAR, or write the dates as YYYY-MM-DD",
    "give the field the decimals: DECIMAL with a LENGTH such as 12,2, or DOUBLE",
    "give the field the type the line names",
};

// Compares only the lengths. Both tables are indexed by the enum's value, so a new kind needs its
// text at the same position in each, or the remedies after it shift to the wrong kinds.
static_assert(std::size(window_remedies) == problem_kinds &&
              std::size(command_line_remedies) == problem_kinds,
              "one remedy a kind of problem, in the enum's order");

// The remedy of a kind of problem in `words`.
std::string remedy(problem_kind kind, remedy_words words) {
    const auto k = static_cast<std::size_t>(kind);
    if (words == remedy_words::window) return window_remedies[k];
    std::string text = command_line_remedies[k];
    // This kind's text ends in a colon and a space, and the type names are joined on here, so the
    // list follows field_type_names by itself.
    if (kind == problem_kind::unknown_type)
        for (std::size_t i = 0; i < field_type_names.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::string(field_type_names[i]);
    return text;
}

// Cells of the formulas without a value named in their one line; the rest are counted.
constexpr std::size_t named_no_values = 5;

}  // namespace

void check_report::add(value_problem problem) {
    // Counted before the limit below is applied, so found_ and no_values_ also cover problems that
    // are not stored.
    ++found_;
    if (problem.kind == problem_kind::no_value) ++no_values_;
    std::vector<value_problem>& kind = kinds_[static_cast<std::size_t>(problem.kind)];
    if (kind.size() < max_listed) kind.push_back(std::move(problem));
}

// Ordered by kind, in the enum's order, and within a kind as added. The limit holds for all kinds
// together, so many problems of early kinds can crowd out later ones.
std::vector<value_problem> check_report::listed() const {
    std::vector<value_problem> out;
    for (const std::vector<value_problem>& kind : kinds_)
        for (const value_problem& p : kind) {
            if (out.size() == max_listed) return out;
            out.push_back(p);
        }
    return out;
}

std::vector<problem_line> check_report::lines(remedy_words words,
                                              std::string_view error_cell_remedy,
                                              std::string_view no_value_remedy) const {
    std::vector<problem_line> out;
    std::array<bool, problem_kinds> told{};
    const std::vector<value_problem> problems = listed();
    std::size_t counted = 0;  // the problems that the lines tell of
    for (const value_problem& p : problems) {
        bool& remedy_told = told[static_cast<std::size_t>(p.kind)];
        problem_line line;
        // A problem without a row belongs to no single cell, and its place stays empty.
        if (p.row > 0) line.where = sheet_place(sheet_, p.row, p.col);
        line.text = p.text;
        // The first such problem speaks for all of its kind, so later ones are skipped, and
        // no_values_ is added to `counted` once, including cells that were never stored. With 7 of
        // these cells and 5 other problems, all listed, there are 6 lines and `counted` is 12.
        if (p.kind == problem_kind::no_value) {
            // A generator's sheet may hold thousands: one line names the first and counts them.
            if (remedy_told) continue;
            line.text += no_values_line();
            counted += no_values_;
        } else {
            ++counted;
        }
        if (!remedy_told) {
            // The caller may replace the remedy of these two kinds; an empty text falls back on
            // the table's.
            const std::string_view own = p.kind == problem_kind::error_cell ? error_cell_remedy
                                         : p.kind == problem_kind::no_value ? no_value_remedy
                                                                            : std::string_view();
            line.text += ": " + (own.empty() ? remedy(p.kind, words) : std::string(own));
        }
        remedy_told = true;
        out.push_back(std::move(line));
    }
    // What is left are the problems dropped by the limits: 250 found and 100 told of give "150
    // more problems".
    if (found_ > counted) {
        const std::size_t rest = found_ - counted;
        out.push_back({{}, grouped(static_cast<long long>(rest)) + " more problem" + (rest == 1 ? "" : "s") +
                               " of the same kinds not listed"});
    }
    return out;
}

// The tail of the single line for formulas without a value. That line already stands at the first
// cell, so the count is one less than no_values_ and the addresses start from the second cell.
// With fewer than two cells there is nothing to add.
std::string check_report::no_values_line() const {
    if (no_values_ < 2) return {};
    const std::vector<value_problem>& cells = kinds_[static_cast<std::size_t>(problem_kind::no_value)];
    std::string text = ", as do " + grouped(static_cast<long long>(no_values_ - 1)) + " more cell" +
                       (no_values_ == 2 ? "" : "s") + " (";
    // The extra one is for the first cell, which is skipped. With 8 cells stored, `named` is 6:
    // the text says 7 more cells, gives five addresses and ends in "...". With 6 cells all are
    // named and the dots are left out.
    const std::size_t named = std::min(cells.size(), named_no_values + 1);
    for (std::size_t i = 1; i < named; ++i) {
        if (i > 1) text += ", ";
        text += cell_address(cells[i].row, cells[i].col);
    }
    if (no_values_ > named) text += ", ...";
    return text + ")";
}

}  // namespace tabrovia
