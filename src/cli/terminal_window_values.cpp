#include "terminal_window_values.h"

#include <algorithm>

#include "funcs/column_mapping.h"
#include "funcs/error_location.h"
#include "interrupt_watch.h"
#include "terminal_text.h"

namespace tabrovia {

read_meter& terminal_window_values::show_reading() {
    bar_.reading(meter_);
    return meter_;
}

void terminal_window_values::set_gauge_range(int minimum, int maximum) {
    plain_window_values::set_gauge_range(minimum, maximum);
    bar_.start(std::max(maximum - minimum - names_rows(), 0));
}

void terminal_window_values::set_gauge_position(int position) {
    plain_window_values::set_gauge_position(position);
    bar_.update(std::max(position - gauge_min - names_rows(), 0));
}

void terminal_window_values::rows_done(int rows, int of) {
    plain_window_values::rows_done(rows, of);
    rows_begun_ = true;
}

// A terminal's pending message is a signal: the run ends here, between statements or batches.
void terminal_window_values::process_pending_messages() { signals_.check(); }

void terminal_window_values::notice(const std::string& text) {
    plain_window_values::notice(text);
    message(text);
}

void terminal_window_values::show_failure(const std::exception& failure) {
    plain_window_values::notice(failure.what());
    report(failure);
}

void terminal_window_values::report(const std::exception& failure) {
    // The lists of fields that don't fit a table, a line each, below the line that says so.
    if (const auto* refused = dynamic_cast<const fields_refused*>(&failure)) {
        message(refused->summary);
        for (const std::string& line : refused->lines) say(escape_controls(line));
        return;
    }
    const failure_account account = account_of(failure);
    message(account.fault, account.where);
}

namespace {

bool quotes(const std::string& text, const std::string& path) {
    return !path.empty() && text.find("\"" + path + "\"") != std::string::npos;
}

}  // namespace

void terminal_window_values::message(const std::string& text, const std::string& where) {
    bar_.end_line();
    // A message that names its file already stands as it is: the workbook is named once, and
    // a fault of the output is not put on the workbook.
    std::string line;
    if (quotes(text, workbook_path) || quotes(text, output_path)) {
        line = where.empty() ? text : text + " (" + where + ")";
    } else {
        line = workbook_path;
        if (!where.empty()) line += ", " + where;
        line += ": " + text;
    }
    line = escape_controls(line) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace tabrovia

namespace tabrovia {

void terminal_window_values::remark(const std::string& line) { say(escape_controls(line)); }

namespace {

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Merged cells and hidden rows and columns change what the table holds without a word unless told.
void terminal_window_values::layout_kept(const std::string& sheet, const layout_counts& kept) {
    const std::string where = "sheet \"" + sheet + "\"";
    if (kept.merged > 0)
        message(counted(kept.merged, "merged area", "merged areas") +
                    ": only the top-left cell of each holds its value (--merged fill gives it "
                    "to every cell)",
                where);
    if (kept.hidden_rows > 0 || kept.hidden_cols > 0) {
        std::string text;
        if (kept.hidden_rows > 0) text = counted(kept.hidden_rows, "hidden row", "hidden rows");
        if (kept.hidden_rows > 0 && kept.hidden_cols > 0) text += " and ";
        if (kept.hidden_cols > 0)
            text += counted(kept.hidden_cols, "hidden column", "hidden columns");
        text += " kept";
        text += " (--skip-hidden leaves them out)";
        message(text, where);
    }
}

void terminal_window_values::say(const std::string& line) {
    bar_.end_line();
    std::fputs((line + "\n").c_str(), stderr);
}

}  // namespace tabrovia
