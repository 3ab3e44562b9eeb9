/*
 * Sends rows by cutting the values back out of the finished INSERT texts and binding them to one
 * prepared statement. send_bulk takes the statements one by one, fills the bulk buffers through
 * add_bulk_row and executes them. If the server refuses an execution, the same rows go out again
 * as single INSERTs built from the same text. Rows are reported through commit_chunks when the run
 * is chunked, otherwise straight to `count`.
 */
#include "bulk_rows.h"

#include <memory>
#include <optional>
#include <string>

#include "../engines/mysql/bulk_statement.h"
#include "../engines/mysql/mysql_connection.h"
#include "insert_values.h"
#include "main_window_values.h"
#include "statement_batches.h"

namespace tabrovia {

namespace {

// The prepared form of `statement`'s INSERT: its head ("insert into `t` (...) values(")
// with a ? for each of its rows' values.
std::string prepared_insert(const row_statement& statement, std::size_t values) {
    // The text before the first row's values already ends in the opening parenthesis, so three
    // values add "?,?,?" and the closing one. `statement` must have at least one place.
    std::string text(statement.text.substr(0, statement.places.front().begin));
    for (std::size_t k = 0; k < values; ++k) text += k == 0 ? "?" : ",?";
    return text + ")";
}

// Each value ends at a comma or at the end of the row. "1,NULL" ends first at 1, then at 6, the
// row's size, and counts 2; an empty text counts 1.
std::size_t values_in(std::string_view row) {
    std::size_t values = 0;
    for (std::size_t at = 0;; at = insert_value_end(row, at) + 1) {
        ++values;
        if (insert_value_end(row, at) >= row.size()) return values;
    }
}

std::string_view row_values(const row_statement& statement, const row_place& place) {
    return statement.text.substr(place.begin, place.end - place.begin);
}

}  // namespace

void add_bulk_row(bulk_statement& bulk, std::string_view values) {
    for (std::size_t at = 0;;) {
        const std::size_t end = insert_value_end(values, at);
        const std::string_view value = values.substr(at, end - at);
        // Only a bare NULL is the null value. A cell with the text NULL is listed in quotes and
        // takes the next branch.
        if (value == "NULL") {
            bulk.add_null();
        } else if (!value.empty() && value.front() == '\'') {
            // The unquoted text is written straight into the bulk's own buffer; `begin` marks
            // where this value starts there, so add_built can tell it from those before it.
            const std::size_t begin = bulk.building().size();
            append_unquoted(bulk.building(), value);
            bulk.add_built(begin);
        } else {
            bulk.add(value);
        }
        if (end >= values.size()) break;
        at = end + 1;
    }
}

void send_bulk(mysql_connection& con, row_statements& statements, const chunk_limits& limits,
               bool chunked, main_window_values& window,
               const std::function<void(const row_statement&)>& count) {
    std::optional<commit_chunks> chunks;
    if (chunked) chunks.emplace(con, limits, count);
    // Without chunks the transaction belongs to the caller, so rows are counted as soon as they
    // are sent.
    const auto took_effect = [&](const row_statement& done) {
        if (chunks)
            chunks->took_effect(done);
        else
            count(done);
    };
    std::unique_ptr<bulk_statement> bulk;
    std::string single;
    while (const std::optional<row_statement> statement = statements.next()) {
        if (statement->places.empty()) continue;
        if (chunks && !chunks->room_for(*statement)) chunks->commit();
        if (chunks) chunks->plan(*statement);
        // Prepared once, from the first statement that has rows, and used for all later ones,
        // which must therefore share its head and its number of values.
        if (!bulk) {
            const std::size_t values = values_in(row_values(*statement, statement->places.front()));
            bulk = con.prepare_bulk(prepared_insert(*statement, values), values);
        }
        bulk->clear();
        for (const row_place& place : statement->places) add_bulk_row(*bulk, row_values(*statement, place));
        try {
            bulk->execute();
            took_effect(*statement);
        } catch (const mysql_failure& e) {
            // Only a refusal by the server is worth trying again row by row; any other failure,
            // such as a lost connection, is passed on.
            if (!e.from_server()) throw;
            // Taken back whole: the rows go again one at a time, up to the one at fault.
            for (std::size_t i = 0; i < statement->places.size(); ++i) {
                const int row = statement->places[i].row;
                single_row_insert(single, *statement, i);
                try {
                    con.exec_sql(single);
                } catch (const mysql_failure& refusal) {
                    if (!refusal.from_server()) throw;
                    throw statement_refused(refusal.what(), row, row);
                }
                took_effect({row, row, 1, {}});
            }
        }
        window.set_gauge_position(statement->last_row);
        window.process_pending_messages();
    }
    // Reached only when no statement threw.
    if (chunks) chunks->finish();
}

}  // namespace tabrovia
