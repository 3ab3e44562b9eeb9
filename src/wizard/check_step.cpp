// The value check on Next from the field rows, before the save dialog or the server page: a
// workbook whose values the table can hold goes on at once; otherwise the notice lists the
// problems, and the user stays at the field rows as they left them, or exports anyway.

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <string_view>

#include "main_window.h"
#include "sheet_job_values.h"
#include "user_dialogs.h"

namespace tabrovia {
namespace {

// The wait cursor while the check reads the sheet. Unlike busy_cursor it lets no event
// through: a Close that came now would end the program between the check and the export,
// which Close during a run must wait for.
class check_cursor {
public:
    check_cursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~check_cursor() { QGuiApplication::restoreOverrideCursor(); }
    check_cursor(const check_cursor&) = delete;
    check_cursor& operator=(const check_cursor&) = delete;
};

}  // namespace

bool TForm4::values_pass_check() {
    // The words of the window for what the command line calls --error-cells null and
    // --formulas-without-value null.
    static constexpr std::string_view error_cell_remedy =
        "mend the cell in the workbook, or choose \"Error cells: write NULL\" in Table Options";
    static constexpr std::string_view no_value_remedy =
        "open and save the workbook in a spreadsheet program so that it stores the values, or "
        "choose \"Formulas without a value: write NULL\" in Table Options";
    // Every chosen sheet under its own table and fields, before any table is written.
    std::vector<check_report> reports;
    {
        const check_cursor waiting;
        for (const sheet_job& job : sheet_jobs()) {
            sheet_job_values values(*this, job.table, *job.rows);
            reports.push_back(myfuns(values).check_values(job.sheets));
        }
    }
    QStringList lines;
    std::vector<value_problem> listed;
    for (const check_report& report : reports) {
        for (const problem_line& line : report.lines(remedy_words::window, error_cell_remedy, no_value_remedy))
            lines << QString::fromStdString(line.where.empty() ? line.text
                                                               : line.where + ": " + line.text);
        const std::vector<value_problem> found = report.listed();
        listed.insert(listed.end(), found.begin(), found.end());
    }
    if (lines.isEmpty())
        return true;
    if (!dialogs_.check_notice(this, QString::fromStdString(filename()), lines))
        return false;  // step 2 stays as it was left: its rows are not read again
    // No server takes an error value: while error cells are refused, the export would stop at
    // the first of them, half-written.
    // The same holds for a formula stored without its value.
    const auto found = [&](problem_kind kind) {
        return std::any_of(listed.begin(), listed.end(),
                           [kind](const value_problem& p) { return p.kind == kind; });
    };
    if (found(problem_kind::error_cell) && settings().errors == error_cells::fail) {
        dialogs_.notice(this, QStringLiteral("The sheet holds error cells (#N/A, #DIV/0!, ...), "
                                             "which can't be exported while Table Options says "
                                             "\"Error cells: refuse\". Choose \"write NULL\" "
                                             "there, or mend the cells in the workbook."));
        return false;
    }
    if (found(problem_kind::no_value) && settings().formulas == error_cells::fail) {
        dialogs_.notice(this, QStringLiteral("The sheet holds formulas stored without their "
                                             "values, which can't be exported while Table "
                                             "Options says \"Formulas without a value: "
                                             "refuse\". Choose \"write NULL\" there, or open "
                                             "and save the workbook in a spreadsheet program."));
        return false;
    }
    return true;
}

}  // namespace tabrovia
