#pragma once
// The main window values of tabrovia-convert: the choices come from the command line, the
// notices go to standard error naming the workbook, and the gauge drives the progress bar.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "funcs/plain_window_values.h"
#include "progress_bar.h"

namespace tabrovia {

class interrupt_watch;

class terminal_window_values : public plain_window_values {
public:
    // `progress_out` is where the progress bar goes, or null for none. A signal that
    // `signals` notes ends a run where it takes its pending messages.
    terminal_window_values(std::FILE* progress_out, const interrupt_watch& signals)
        : bar_(progress_out), signals_(signals) {}

    // Shows the reading of the worksheet on the bar from now until the rows start; the
    // workbook being opened reports its reading to the meter returned.
    read_meter& show_reading();

    // The gauge counts the rows of the used range, the bar the data rows: the row of names,
    // when there is one, is left out of both its counts.
    void set_gauge_range(int minimum, int maximum) override;
    void set_gauge_position(int position) override;
    void rows_done(int rows, int of) override;
    void process_pending_messages() override;
    void notice(const std::string& text) override;
    void headers_renamed(const std::string& notice) override {
        if (!notice.empty()) message(notice);
    }
    void layout_kept(const std::string& sheet, const layout_counts& kept) override;
    void show_failure(const std::exception& failure) override;
    // One line: "Could not open this File!" is the window's notice, not the command line's.
    void could_not_open(const std::exception& failure) override { show_failure(failure); }

    // Ends the progress line, so that what is printed next starts on a line of its own.
    void end_progress_line() { bar_.end_line(); }

    // Prints `text` on standard error after the workbook's name (and `where`, such as a sheet
    // and cell, when not empty), control characters escaped; a text that names the workbook
    // or the output in quotes is printed without the prefix.
    void message(const std::string& text, const std::string& where = {});
    // Prints `line` on standard error as it is.
    void say(const std::string& line);
    // A remark may carry names and keys from the sheet or the server: shown escaped.
    void remark(const std::string& line) override;
    // Shown as a remark is, with --verbose only.
    bool verbose = false;
    void detail(const std::string& line) override {
        if (verbose) remark(line);
    }

    // The script's path when it goes to a file: a message that names it names no workbook.
    std::string output_path;

    // The rows a table to append to held before the run.
    long long rows_before_run = 0;
    // The rows of the run's other sheets into the same table (--into): those written before
    // this sheet's and those still to come, for the line that says what a failed run left.
    int rows_of_earlier_sheets = 0;
    int rows_of_later_sheets = 0;

    // The tables that an all-or-nothing run of several leaves as they were if it fails now.
    std::vector<std::string> tables_of_run;
    // What the run did to a table that was there, for the closing line.
    table_outcome outcome;
    void table_changed(const table_outcome& done) override { outcome = done; }

    // Whether a run has begun on its rows: the table or the file holds its start then.
    bool rows_begun() const { return rows_begun_; }

    // Prints a failure as message() does, naming the sheet and cell in the line's place
    // rather than after the workbook's name again when the failure knows them.
    void report(const std::exception& failure);

    // How many notices the conversion functions have shown so far. A run reports a workbook
    // it could not open as a notice and then returns normally; this tells that it failed.
    std::size_t notice_count() const { return notices.size(); }

private:
    int names_rows() const { return names_in_first_row ? 1 : 0; }

    read_meter meter_;
    progress_bar bar_;
    const interrupt_watch& signals_;
    bool rows_begun_ = false;
};

}  // namespace tabrovia
