#pragma once
// The main window values of tabrovia-convert: the choices come from the command line, the
// notices go to standard error naming the workbook, and the gauge drives the progress bar.

#include <cstdio>
#include <string>

#include "funcs/plain_window_values.h"
#include "progress_bar.h"

namespace tabrovia {

class terminal_window_values : public plain_window_values {
public:
    // `progress_out` is where the progress bar goes, or null for none.
    explicit terminal_window_values(std::FILE* progress_out) : bar_(progress_out) {}

    // Shows the reading of the worksheet on the bar from now until the rows start; the
    // workbook being opened reports its reading to the meter returned.
    read_meter& show_reading();

    // The gauge counts the rows of the used range, the bar the data rows: the row of names,
    // when there is one, is left out of both its counts.
    void set_gauge_range(int minimum, int maximum) override;
    void set_gauge_position(int position) override;
    void notice(const std::string& text) override;

    // Ends the progress line, so that what is printed next starts on a line of its own.
    void end_progress_line() { bar_.end_line(); }

    // Prints `text` on standard error after the workbook's name (and `where`, such as a sheet
    // and cell, when not empty).
    void message(const std::string& text, const std::string& where = {});

    // How many notices the conversion functions have shown so far. A run reports a workbook
    // it could not open as a notice and then returns normally; this tells that it failed.
    std::size_t notice_count() const { return notices.size(); }

private:
    int names_rows() const { return names_in_first_row ? 1 : 0; }

    read_meter meter_;
    progress_bar bar_;
};

}  // namespace tabrovia
