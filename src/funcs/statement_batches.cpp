#include "statement_batches.h"

#include <utility>

#include "../engines/mysql/mysql_connection.h"

namespace tabrovia {

void statement_batches::locate_refusals(bool whole, std::function<long long()> rows_in_table) {
    whole_ = whole;
    rows_in_table_ = std::move(rows_in_table);
    if (!whole_ && rows_in_table_) rows_expected_ = rows_in_table_();
}

bool statement_batches::add(const row_statement& statement) {
    const bool sent = text_.size() + statement.text.size() > max_bytes_ && flush();
    if (statement.text.size() > max_bytes_)
        throw statement_refused(
            "The INSERT is " + std::to_string(statement.text.size()) +
                " bytes long, more than the server takes in one packet (max_allowed_packet " +
                std::to_string(max_bytes_) + "); nothing of it was sent",
            statement.first_row, statement.last_row);
    const std::size_t begin = text_.size();
    text_ += statement.text;
    statements_.push_back({{statement.first_row, statement.last_row, statement.rows, {}},
                           begin,
                           text_.size(),
                           places_.size(),
                           statement.places.size()});
    places_.insert(places_.end(), statement.places.begin(), statement.places.end());
    return (statements_.size() >= max_statements_ && flush()) || sent;
}

row_statement statement_batches::view(const held& h) const {
    row_statement s = h.counts;
    s.text = std::string_view(text_).substr(h.begin, h.end - h.begin);
    s.places = std::span<const row_place>(places_).subspan(h.first_place, h.places);
    return s;
}

void statement_batches::confirm(const row_statement& statement) {
    rows_expected_ += statement.rows;
    done_(statement);
}

bool statement_batches::flush() {
    if (statements_.empty()) return false;
    std::size_t done = 0;
    // Emptied however the batch ends: a batch that failed is not sent again. Both keep their
    // capacity for the next batch.
    struct emptied {
        statement_batches& b;
        ~emptied() {
            b.text_.clear();
            b.statements_.clear();
            b.places_.clear();
        }
    } empty_at_end{*this};
    try {
        con_.exec_batch(text_, statements_.size(), [&](std::size_t i) {
            done = i + 1;
            confirm(view(statements_[i]));
        });
    } catch (const fewer_results&) {
        // The statements after those answered did not run: each goes again alone, and so do
        // the statements of the rest of the run.
        if (max_statements_ > 1 && tell_)
            tell_("the server answered fewer statements than one round trip carried: the rows "
                  "go one statement at a time");
        max_statements_ = 1;
        for (std::size_t i = done; i < statements_.size(); ++i) send_alone(statements_[i]);
    } catch (const mysql_failure& e) {
        if (!e.from_server() || done >= statements_.size()) throw;
        // The server stopped at the statement after the last one done, and ran none after it.
        refused(statements_[done], e);
        for (std::size_t i = done + 1; i < statements_.size(); ++i) send_alone(statements_[i]);
    }
    return true;
}

void statement_batches::send_alone(const held& h) {
    try {
        const row_statement s = view(h);
        con_.exec_batch(s.text, 1, [&](std::size_t) { confirm(s); });
    } catch (const mysql_failure& e) {
        if (!e.from_server()) throw;
        refused(h, e);
    }
}

void statement_batches::refused(const held& h, const mysql_failure& e) {
    const row_statement s = view(h);
    if (s.places.size() < 2) throw statement_refused(e.what(), s.first_row, s.last_row);
    // The rows that stayed of the refused statement: none where the engine took it back.
    std::size_t kept = 0;
    if (!whole_) {
        long long now = -1;
        try {
            if (rows_in_table_) now = rows_in_table_();
        } catch (const std::exception&) {
        }
        const long long stayed = now - rows_expected_;
        if (stayed < 0 || stayed >= static_cast<long long>(s.places.size())) {
            statement_refused refusal(e.what(), s.first_row, s.last_row);
            refusal.whole = false;
            throw refusal;
        }
        kept = static_cast<std::size_t>(stayed);
        if (kept > 0) {
            row_statement stayed_rows{s.places.front().row, s.places[kept - 1].row,
                                      static_cast<int>(kept), {}};
            confirm(stayed_rows);
        }
    }
    for (std::size_t i = kept; i < s.places.size(); ++i) {
        single_row_insert(single_, s, i);
        const int row = s.places[i].row;
        try {
            con_.exec_batch(single_, 1, {});
        } catch (const mysql_failure& alone) {
            if (!alone.from_server()) throw;
            throw statement_refused(alone.what(), row, row);
        }
        confirm({row, row, 1, {}});
    }
    // Every row went in alone: what refused the statement has passed (a lock wait, a
    // deadlock).
}

}  // namespace tabrovia
