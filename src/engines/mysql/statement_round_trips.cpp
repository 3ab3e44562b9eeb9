/*
 * Sends statement text over an open client handle and takes in the replies, dropping them or
 * copying them out as strings. Result sets are stored whole on the client, since the connection
 * takes no new statement while one is pending. run_statements and name_values_of loop until the
 * library reports no further result; the other readers take one result, so their query must be a
 * single statement that returns rows. Client errors leave as exceptions through fail_on, and
 * result_handle frees a stored result on that path too.
 */
#include "statement_round_trips.h"

#include "mysql_connection.h"

namespace tabrovia {

namespace {

// Reads and drops the result set of the statement whose result was just read, if it has one
// (SHOW, SELECT): it must be read before the next statement can be sent.
void drop_result_set(mysql_client c) {
    if (c.api.field_count(c.m) == 0) return;
    // Null is a real error here, because the field count has already ruled out a statement without
    // columns.
    result_handle result(c.api.store_result(c.m), {&c.api});
    if (!result) fail_on(c);
}

}  // namespace

void fail_on(mysql_client c) { throw mysql_failure(c.api.error(c.m), c.api.error_number(c.m)); }

void run_statements(mysql_client c, std::string_view text, std::size_t count,
                    const std::function<void(std::size_t)>& done) {
    if (c.api.real_query(c.m, text.data(), text.size()) != 0) fail_on(c);
    // The reply to the query itself is the first result. With count 3 and a server that stops
    // after two, done runs for 0 and 1, results ends at 2 and fewer_results is thrown.
    std::size_t results = 1;
    for (std::size_t i = 0;; ++i, ++results) {
        drop_result_set(c);
        if (done && (count == 0 || i < count)) done(i);
        const int next = c.api.next_result(c.m);
        // Negative means no more results, zero that another is ready, positive that the next
        // statement failed.
        if (next < 0) break;
        if (next > 0) fail_on(c);
    }
    // A statement the server never answered did not take effect, whatever the round trip
    // seemed to say.
    if (results < count) throw fewer_results(results, count);
}

std::vector<std::pair<std::string, std::string>> name_values_of(mysql_client c,
                                                                std::string_view text) {
    if (c.api.real_query(c.m, text.data(), text.size()) != 0) fail_on(c);
    std::vector<std::pair<std::string, std::string>> pairs;
    const auto cell = [](MYSQL_ROW row, const unsigned long* lengths, unsigned i) {
        return row[i] ? std::string(row[i], lengths[i]) : std::string();
    };
    for (;;) {
        // Cells 0 and 1 are read from each row, so a narrower result set is dropped instead.
        if (c.api.field_count(c.m) >= 2) {
            result_handle result(c.api.store_result(c.m), {&c.api});
            if (!result) fail_on(c);
            while (MYSQL_ROW row = c.api.fetch_row(result.get())) {
                const unsigned long* lengths = c.api.fetch_lengths(result.get());
                pairs.emplace_back(cell(row, lengths, 0), cell(row, lengths, 1));
            }
        } else {
            drop_result_set(c);
        }
        const int next = c.api.next_result(c.m);
        if (next < 0) break;
        if (next > 0) fail_on(c);
    }
    return pairs;
}

std::vector<std::vector<std::string>> all_rows_of(mysql_client c, std::string_view query) {
    if (c.api.real_query(c.m, query.data(), query.size()) != 0) fail_on(c);
    result_handle result(c.api.store_result(c.m), {&c.api});
    if (!result) fail_on(c);
    const unsigned columns = c.api.num_fields(result.get());
    std::vector<std::vector<std::string>> rows;
    while (MYSQL_ROW row = c.api.fetch_row(result.get())) {
        // The lengths hold for the current row only, and are needed because a value may contain
        // zero bytes.
        const unsigned long* lengths = c.api.fetch_lengths(result.get());
        std::vector<std::string>& out = rows.emplace_back();
        for (unsigned i = 0; i < columns; ++i)
            out.emplace_back(row[i] ? row[i] : "", row[i] ? lengths[i] : 0);
    }
    return rows;
}

std::vector<std::string> first_column_of(mysql_client c, std::string_view query) {
    if (c.api.real_query(c.m, query.data(), query.size()) != 0) fail_on(c);
    result_handle result(c.api.store_result(c.m), {&c.api});
    if (!result) fail_on(c);
    std::vector<std::string> names;
    // The count is known before the first fetch because store_result has already brought over
    // every row.
    names.reserve(c.api.num_rows(result.get()));
    while (MYSQL_ROW row = c.api.fetch_row(result.get())) {
        const unsigned long* lengths = c.api.fetch_lengths(result.get());
        names.emplace_back(row[0] ? row[0] : "", row[0] ? lengths[0] : 0);
    }
    return names;
}

std::vector<std::vector<std::optional<std::string>>> rows_of(mysql_client c,
                                                             std::string_view query) {
    if (c.api.real_query(c.m, query.data(), query.size()) != 0) fail_on(c);
    result_handle result(c.api.store_result(c.m), {&c.api});
    if (!result) fail_on(c);
    const unsigned int columns = c.api.field_count(c.m);
    std::vector<std::vector<std::optional<std::string>>> rows;
    rows.reserve(c.api.num_rows(result.get()));
    while (MYSQL_ROW row = c.api.fetch_row(result.get())) {
        const unsigned long* lengths = c.api.fetch_lengths(result.get());
        std::vector<std::optional<std::string>>& out = rows.emplace_back();
        // A null pointer becomes nullopt, while an empty string has a pointer and length 0 and
        // stays a value.
        for (unsigned int k = 0; k < columns; ++k)
            out.push_back(row[k] ? std::optional<std::string>(std::in_place, row[k], lengths[k])
                                 : std::nullopt);
    }
    return rows;
}

}  // namespace tabrovia
