#include "row_statements.h"

#include <algorithm>

#include "cell_text.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// A span holds about this many values: enough to keep the locking rare, few enough to stay
// only a little ahead.
constexpr int span_values = 8192;
// Made spans wait for delivery up to this many for each maker; a maker waits beyond.
constexpr int ahead_per_maker = 2;
// More makers than this gain nothing: the statements' assembly and writing are one thread.
constexpr unsigned most_makers = 4;

}  // namespace

row_statements::row_statements(workbook& book, std::string sheet_name, const used_range& range,
                               int first_row, const std::string& table, const locale_format& loc,
                               value_settings values, int rows_per_insert, std::string_view columns)
    : book_(book), sheet_name_(std::move(sheet_name)), range_(range), first_row_(first_row),
      loc_(loc), values_(std::move(values)),
      rows_per_insert_(rows_per_insert),
      span_rows_(std::clamp(span_values / std::max(range.cols, 1), 16, 256)),
      spans_(range.rows < first_row ? 0 : (range.rows - first_row) / span_rows_ + 1) {
    begin_insert(insert_head_, table, columns);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int wanted = static_cast<int>(std::min({cores, most_makers, static_cast<unsigned>(std::max(spans_, 1))}));
    for (int m = 1; m < wanted; ++m) {
        std::unique_ptr<workbook> reader = book_.second_reader();
        if (!reader) break;
        more_readers_.push_back(std::move(reader));
    }
    const int makers = static_cast<int>(more_readers_.size()) + 1;
    for (int m = 0; m < makers; ++m) {
        workbook& reader = m == 0 ? book_ : *more_readers_[static_cast<std::size_t>(m - 1)];
        makers_.emplace_back([this, &reader, m, makers](std::stop_token stop) {
            make(stop, reader, m, makers);
        });
    }
}

row_statements::batch row_statements::spare_batch() {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    batch b = std::move(spare_.back());
    spare_.pop_back();
    return b;
}

// Makes spans first_span, first_span + step, ... while the taker is near enough; stops at the
// first error, or where a span before failed.
void row_statements::make(std::stop_token stop, workbook& book, int first_span, int step) {
    const int ahead = ahead_per_maker * step;
    std::vector<cell_value> row(static_cast<std::size_t>(range_.cols));
    for (int span = first_span; span < spans_; span += step) {
        {
            std::unique_lock lock(mutex_);
            const bool room = changed_.wait(lock, stop, [&] {
                return span < next_span_ + ahead || (failed_span_ >= 0 && failed_span_ < span);
            });
            if (!room || (failed_span_ >= 0 && failed_span_ < span)) return;
        }
        batch filling = spare_batch();
        try {
            make_span(stop, book, span, row, filling);
        } catch (...) {
            filling.error = std::current_exception();
        }
        const bool failed = filling.error != nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (failed && (failed_span_ < 0 || span < failed_span_)) failed_span_ = span;
            made_[span] = std::move(filling);
        }
        changed_.notify_all();
        if (failed || stop.stop_requested()) return;
    }
}

// The SQL values of each row of the span that holds data, joined as an INSERT lists them, so
// that a statement takes a row in one copy. A row without any value is skipped unread, so
// that the empty stretches of a sparse sheet cost nothing. Every cell is made into its value
// before the row is judged, so that an error value anywhere in the row ends the run even when
// another cell has data.
void row_statements::make_span(std::stop_token stop, workbook& book, int span,
                               std::vector<cell_value>& row, batch& filling) {
    const int cols = range_.cols;
    const int first = first_row_ + span * span_rows_;
    const int last = std::min(range_.rows, first + span_rows_ - 1);
    int r = first;
    int c = 1;
    try {
        for (; r <= last; ++r) {
            if (stop.stop_requested()) return;
            if (!book.row_has_values(r)) continue;
            book.row_values(r, row);
            const std::size_t row_begin = filling.texts.size();
            bool has_data = false;
            bool first = true;
            for (c = 1; c <= cols; ++c) {
                if (values_.skips(static_cast<std::size_t>(c - 1))) continue;
                const cell_value& v = row[static_cast<std::size_t>(c - 1)];
                has_data = has_data || v.kind != cell_kind::empty;
                begin_insert_value(filling.texts, std::exchange(first, false));
                append_field_value(filling.texts, v, values_.form(static_cast<std::size_t>(c - 1)),
                                   values_.empty_null, loc_, values_.errors_null,
                                   values_.formulas_null);
            }
            if (!has_data) {
                filling.texts.resize(row_begin);
                continue;
            }
            filling.ends.push_back(filling.texts.size());
            filling.rows.push_back(r);
        }
    } catch (conversion_error& e) {
        // Front ends name the cell at fault by its place on the sheet.
        e.sheet = sheet_name_;
        e.row = range_.first_row + r - 1;
        e.col = book.sheet_column(range_, c);
        throw;
    }
}

// Gives `taking_` the next made batch that holds rows; false after the last, keeping an error
// that ended the rows for next() to throw once the rows before it are out.
bool row_statements::take_batch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        taking_.rows.clear();
        taking_.texts.clear();
        taking_.ends.clear();
        taking_.error = nullptr;
        spare_.push_back(std::move(taking_));
        taking_ = batch{};
        taken_ = 0;
        if (taken_error_ || next_span_ >= spans_) return false;
        changed_.wait(lock, [&] { return made_.contains(next_span_); });
        const auto made = made_.find(next_span_);
        taking_ = std::move(made->second);
        made_.erase(made);
        if (taking_.error) {
            taken_error_ = taking_.error;
            next_span_ = spans_;
        } else {
            ++next_span_;
        }
        lock.unlock();
        changed_.notify_all();
        if (!taking_.rows.empty()) return true;
        lock.lock();
    }
}

// Appends the values of the row at `taken_` to the statement.
void row_statements::append_row_values() {
    const std::size_t start = taken_ == 0 ? 0 : taking_.ends[taken_ - 1];
    statement_.append(taking_.texts, start, taking_.ends[taken_] - start);
}

std::optional<row_statement> row_statements::next() {
    row_statement out{0, 0, 0, {}};
    statement_.assign(insert_head_);
    places_.clear();
    while (out.rows < rows_per_insert_) {
        if (taken_ == taking_.rows.size() && !take_batch()) break;
        const std::size_t before = statement_.size();
        if (out.rows > 0) next_insert_row(statement_);
        const std::size_t begin = statement_.size();
        append_row_values();
        // A row that would carry the statement, with its closing " );", past the limit starts
        // the next one instead.
        if (out.rows > 0 && statement_.size() + 3 > statement_limit_) {
            statement_.resize(before);
            break;
        }
        const int row = taking_.rows[taken_++];
        places_.push_back({row, begin, statement_.size()});
        if (out.rows++ == 0) out.first_row = row;
        out.last_row = row;
    }
    if (out.rows == 0) {
        if (taken_error_) std::rethrow_exception(std::exchange(taken_error_, nullptr));
        return std::nullopt;
    }
    end_insert(statement_);
    out.text = statement_;
    out.places = places_;
    return out;
}

void single_row_insert(std::string& out, const row_statement& statement, std::size_t i) {
    const row_place& place = statement.places[i];
    out.assign(statement.text.substr(0, statement.places.front().begin));
    out.append(statement.text.substr(place.begin, place.end - place.begin));
    end_insert(out);
}

}  // namespace tabrovia
