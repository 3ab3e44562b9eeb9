#include "statement_round_trips.h"

#include "mysql_connection.h"

namespace tabrovia {

namespace {

// Reads and drops the result set of the statement whose result was just read, if it has one
// (SHOW, SELECT): it must be read before the next statement can be sent.
void drop_result_set(MYSQL* m) {
    if (mysql_field_count(m) == 0) return;
    result_handle result(mysql_store_result(m));
    if (!result) fail_on(m);
}

}  // namespace

void fail_on(MYSQL* m) { throw mysql_failure(mysql_error(m), mysql_errno(m)); }

void run_statements(MYSQL* m, std::string_view text, std::size_t count,
                    const std::function<void(std::size_t)>& done) {
    if (mysql_real_query(m, text.data(), text.size()) != 0) fail_on(m);
    for (std::size_t i = 0;; ++i) {
        drop_result_set(m);
        if (done && (count == 0 || i < count)) done(i);
        const int next = mysql_next_result(m);
        if (next < 0) break;
        if (next > 0) fail_on(m);
    }
}

std::vector<std::pair<std::string, std::string>> name_values_of(MYSQL* m, std::string_view text) {
    if (mysql_real_query(m, text.data(), text.size()) != 0) fail_on(m);
    std::vector<std::pair<std::string, std::string>> pairs;
    const auto cell = [](MYSQL_ROW row, const unsigned long* lengths, unsigned i) {
        return row[i] ? std::string(row[i], lengths[i]) : std::string();
    };
    for (;;) {
        if (mysql_field_count(m) >= 2) {
            result_handle result(mysql_store_result(m));
            if (!result) fail_on(m);
            while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
                const unsigned long* lengths = mysql_fetch_lengths(result.get());
                pairs.emplace_back(cell(row, lengths, 0), cell(row, lengths, 1));
            }
        } else {
            drop_result_set(m);
        }
        const int next = mysql_next_result(m);
        if (next < 0) break;
        if (next > 0) fail_on(m);
    }
    return pairs;
}

std::vector<std::string> first_column_of(MYSQL* m, std::string_view query) {
    if (mysql_real_query(m, query.data(), query.size()) != 0) fail_on(m);
    result_handle result(mysql_store_result(m));
    if (!result) fail_on(m);
    std::vector<std::string> names;
    names.reserve(mysql_num_rows(result.get()));
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        names.emplace_back(row[0] ? row[0] : "", row[0] ? lengths[0] : 0);
    }
    return names;
}

}  // namespace tabrovia
