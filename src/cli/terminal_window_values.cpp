#include "terminal_window_values.h"

#include <algorithm>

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

void terminal_window_values::notice(const std::string& text) {
    plain_window_values::notice(text);
    message(text);
}

void terminal_window_values::message(const std::string& text, const std::string& where) {
    bar_.end_line();
    std::string line = workbook_path;
    if (!where.empty()) line += ", " + where;
    line += ": " + text + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace tabrovia
