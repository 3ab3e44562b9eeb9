#include "check_report.h"

#include "../engines/sheet_error.h"

namespace tabrovia {
namespace {

// What the user can do about each kind of problem, said once.
constexpr const char* remedies[problem_kinds] = {
    "choose one of the Edit Field dialog's types",
    "change the field's type or Length",
    "shorten the name",
    "give the added id column another name, or rename the field",
    "make the long text fields TEXT (Propose Types does)",
    "mend the cell in the workbook, or have error cells written as NULL",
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

}  // namespace

void check_report::add(value_problem problem) {
    ++found_;
    std::vector<value_problem>& kind = kinds_[static_cast<std::size_t>(problem.kind)];
    if (kind.size() < max_listed) kind.push_back(std::move(problem));
}

std::vector<value_problem> check_report::listed() const {
    std::vector<value_problem> out;
    for (const std::vector<value_problem>& kind : kinds_)
        for (const value_problem& p : kind) {
            if (out.size() == max_listed) return out;
            out.push_back(p);
        }
    return out;
}

std::vector<problem_line> check_report::lines(std::string_view error_cell_remedy) const {
    std::vector<problem_line> out;
    std::array<bool, problem_kinds> told{};
    const std::vector<value_problem> problems = listed();
    for (const value_problem& p : problems) {
        problem_line line;
        if (p.row > 0) line.where = sheet_place(sheet_, p.row, p.col);
        line.text = p.text;
        bool& remedy_told = told[static_cast<std::size_t>(p.kind)];
        if (!remedy_told) {
            const bool own = p.kind == problem_kind::error_cell && !error_cell_remedy.empty();
            line.text += ": " + std::string(own ? error_cell_remedy
                                                : remedies[static_cast<std::size_t>(p.kind)]);
        }
        remedy_told = true;
        out.push_back(std::move(line));
    }
    if (found_ > problems.size()) {
        const std::size_t rest = found_ - problems.size();
        out.push_back({{}, grouped(static_cast<long long>(rest)) + " more problem" + (rest == 1 ? "" : "s") +
                               " of the same kinds not listed"});
    }
    return out;
}

}  // namespace tabrovia
