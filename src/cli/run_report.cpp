#include "run_report.h"

#include "engines/mysql/mysql_connection.h"
#include "funcs/run_lines.h"
#include "funcs/several_tables.h"

namespace tabrovia {

namespace {

// Where the options send the rows; for a server, as far as the connection knows.
run_place place_of(const cli_options& options, terminal_window_values& window) {
    run_place place;
    place.table = window.table_name;
    if (options.output) {
        // The script's destination as the user named it; "-" is standard output.
        place.file = *options.output == "-" ? "standard output" : *options.output;
        place.creates_table = !into_existing(options.run.existing_table);
    } else {
        place.server = server_place(window.con1(), options.server->database);
    }
    return place;
}

}  // namespace

std::string success_line(const cli_options& options, terminal_window_values& window,
                         std::chrono::steady_clock::duration took) {
    std::string line =
        success_line(place_of(options, window), window.rows_delivered, took, window.outcome);
    if (options.server && !window.rows_went.empty()) line += " by " + window.rows_went;
    return line;
}

std::string rows_left_line(const cli_options& options, terminal_window_values& window) {
    // A keyed run is one transaction, taken back whole on a failure.
    if ((options.run.atomic || keyed_mode(options.run.existing_table)) && options.server &&
        window.con1().connected()) {
        if (!window.tables_of_run.empty())
            return tables_unchanged_line(window.tables_of_run,
                                         server_place(window.con1(), options.server->database));
        return nothing_changed_line(place_of(options, window));
    }
    if (!window.rows_begun()) return {};
    const int rows =
        (options.output ? window.rows_delivered
                        : rows_in_table(window.con1(), window.table_name, window.rows_before_run,
                                        window.rows_delivered)) +
        window.rows_of_earlier_sheets;
    return rows_left_line(place_of(options, window), rows,
                          window.rows_offered + window.rows_of_earlier_sheets +
                              window.rows_of_later_sheets);
}

}  // namespace tabrovia
