#include "run_report.h"

#include <cstdio>

#include "engines/mysql/mysql_connection.h"
#include "funcs/statement_texts.h"

namespace tabrovia {

namespace {

// 1499 as "1,499": counts the way a reader takes them in at a glance.
std::string grouped(int n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string rows_text(int n) { return grouped(n) + (n == 1 ? " row" : " rows"); }

// "table `orders` on 127.0.0.1:3306/shop"
std::string server_table(const cli_options& options, terminal_window_values& window) {
    std::string where = window.con1().connected() ? window.con1().where() : "the server";
    return "table `" + window.table_name + "` on " + where + "/" + options.server->database;
}

// The run's rows in the table: what the table holds now, less what it held before. Asked of
// the server, since the rows of a refused INSERT of several rows before the one at fault stay
// in a MyISAM table; the run's own count when the server can't be asked.
int rows_in_table(terminal_window_values& window) {
    mysql_connection& con = window.con1();
    if (!con.connected()) return window.rows_delivered;
    try {
        const std::vector<std::string> count = con.first_column(count_rows_text(window.table_name));
        return static_cast<int>(std::stoll(count.at(0)) - window.rows_before_run);
    } catch (const std::exception&) {
        return window.rows_delivered;
    }
}

// The script's destination as the user named it; "-" is standard output.
std::string output_name(const cli_options& options) {
    return *options.output == "-" ? "standard output" : *options.output;
}

}  // namespace

std::string success_line(const cli_options& options, terminal_window_values& window,
                         std::chrono::steady_clock::duration took) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " in %.1f s",
                  std::chrono::duration<double>(took).count());
    const std::string rows = rows_text(window.rows_delivered);
    if (options.output)
        return rows + " of table `" + window.table_name + "` into " + output_name(options) + seconds;
    return rows + " into " + server_table(options, window) + seconds;
}

std::string rows_left_line(const cli_options& options, terminal_window_values& window) {
    if (options.run.atomic && options.server && window.con1().connected())
        return "nothing changed: " + server_table(options, window) + " is as it was";
    if (!window.rows_begun()) return {};
    const int rows = options.output ? window.rows_delivered : rows_in_table(window);
    const std::string count = grouped(rows) + " of " + rows_text(window.rows_offered);
    if (options.output) {
        const bool created = options.run.existing_table != if_exists::append;
        return output_name(options) + " is incomplete: it holds " +
               (created ? "the CREATE TABLE and " : "") + count;
    }
    return count + (rows == 1 ? " is in " : " are in ") + server_table(options, window);
}

}  // namespace tabrovia
