// The value check on the way from the field rows to step 5: a workbook whose values the table
// can hold goes on at once; otherwise the notice lists the problems, and the user goes back to
// the field rows as they left them, or exports anyway.

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "main_window.h"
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
    check_report report;
    {
        const check_cursor waiting;
        report = funs.check_values(chosen_sheets());
    }
    if (report.passed())
        return true;
    QStringList lines;
    for (const problem_line& line : report.lines())
        lines << QString::fromStdString(line.where.empty() ? line.text
                                                           : line.where + ": " + line.text);
    if (dialogs_.check_notice(this, QString::fromStdString(filename()), lines))
        return true;
    // Step 2 as it was left: its rows are not read again from the sheet.
    reset();
    ui.wiz2->show();
    ui.btnback->setEnabled(true);
    ui.btnnext->setEnabled(true);
    ui.lstep->setText(QStringLiteral("2"));
    return false;
}

}  // namespace tabrovia
