/*
 * Words the outcome of a run from its place, row counts and time. A non-empty `file` in the
 * run_place selects the wording for a script; otherwise the server wording applies. Only
 * rows_in_table queries the server; the other functions just put text together, server_place from
 * the connection's state.
 */
#include "run_lines.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "../engines/mysql/mysql_connection.h"
#include "grouped_number.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

std::string rows_text(int n) { return grouped(n) + (n == 1 ? " row" : " rows"); }

// "table `orders` on 127.0.0.1:3306/shop"
std::string server_table(const run_place& place) {
    return "table `" + place.table + "` on " + place.server;
}

}  // namespace

std::string server_place(const mysql_connection& con, const std::string& database) {
    // A socket's path with the database after a slash would read as one longer path.
    if (con.connected() && con.over_socket()) return database + " on socket " + con.where();
    return (con.connected() ? con.where() : "the server") + "/" + database;
}

int rows_in_table(mysql_connection& con, const std::string& table, long long before,
                  int delivered) {
    if (!con.connected()) return delivered;
    // With 500 rows before and 1,999 now, the run's share is 1,499. An empty answer makes at()
    // throw and a non-numeric one makes stoll throw, so both fall back to `delivered` just as a
    // failed query does.
    try {
        const std::vector<std::string> count = con.first_column(count_rows_text(table));
        return static_cast<int>(std::stoll(count.at(0)) - before);
    } catch (const std::exception&) {
        return delivered;
    }
}

std::string success_line(const run_place& place, int rows,
                         std::chrono::steady_clock::duration took, const table_outcome& outcome) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " in %.1f s",
                  std::chrono::duration<double>(took).count());
    // The first case that fits wins: a file hides any outcome, and counts hide `emptied_by`.
    if (!place.file.empty())
        return rows_text(rows) + " of table `" + place.table + "` into " + place.file + seconds;
    if (!outcome.counts.empty())
        return rows_text(rows) + ": " + outcome.counts + " in " + server_table(place) + seconds;
    if (!outcome.emptied_by.empty())
        return rows_text(rows) + " into " + server_table(place) + ", emptied first by " +
               outcome.emptied_by + "," + seconds;
    return rows_text(rows) + " into " + server_table(place) + seconds;
}

std::string rows_left_line(const run_place& place, int rows, int offered) {
    // The noun follows `offered` but the verb below follows `rows`: 1 of 2,000 gives "1 of 2,000
    // rows is in".
    const std::string count = grouped(rows) + " of " + rows_text(offered);
    if (!place.file.empty())
        return place.file + " is incomplete: it holds " +
               (place.creates_table ? "the CREATE TABLE and " : "") + count;
    return count + (rows == 1 ? " is in " : " are in ") + server_table(place);
}

std::string nothing_changed_line(const run_place& place) {
    return "nothing changed: " + server_table(place) + " is as it was";
}

}  // namespace tabrovia
