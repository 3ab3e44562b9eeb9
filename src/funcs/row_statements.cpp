#include "row_statements.h"

#include "cell_text.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// A batch is handed over when it holds this many rows or bytes: few enough to stay only a
// little ahead, enough to keep the locking rare.
constexpr std::size_t batch_rows = 256;
constexpr std::size_t batch_bytes = 256 * 1024;
// Made batches wait for delivery up to this many; the maker waits beyond.
constexpr std::size_t max_ready = 2;

}  // namespace

row_statements::row_statements(workbook& book, std::string sheet_name, const used_range& range,
                               int first_row, std::string table, const locale_format& loc,
                               value_settings values, int rows_per_insert, std::string columns)
    : book_(book), sheet_name_(std::move(sheet_name)), range_(range), first_row_(first_row),
      table_(std::move(table)), columns_(std::move(columns)), loc_(loc), values_(std::move(values)),
      rows_per_insert_(rows_per_insert),
      thread_([this](std::stop_token stop) { make(stop); }) {}

void row_statements::make(std::stop_token stop) {
    batch filling;
    try {
        make_rows(stop, filling);
    } catch (...) {
        const std::lock_guard lock(mutex_);
        error_ = std::current_exception();
    }
    {
        // The rows made before an error go out before it.
        const std::lock_guard lock(mutex_);
        if (!filling.rows.empty()) ready_.push_back(std::move(filling));
        made_all_ = true;
    }
    changed_.notify_all();
}

// The SQL values of each row that holds data, joined as an INSERT lists them, so that a
// statement takes a row in one copy. A row without any value is skipped unread, so
// that the empty stretches of a sparse sheet cost nothing. Every cell is made into its value
// before the row is judged, so that an error value anywhere in the row ends the run even when
// another cell has data.
void row_statements::make_rows(std::stop_token stop, batch& filling) {
    const int cols = range_.cols;
    int r = first_row_;
    int c = 1;
    try {
        for (; r <= range_.rows; ++r) {
            if (stop.stop_requested()) return;
            if (!book_.row_has_values(r)) continue;
            const std::size_t row_begin = filling.texts.size();
            bool has_data = false;
            for (c = 1; c <= cols; ++c) {
                const cell_value v = book_.cell(r, c);
                has_data = has_data || v.kind != cell_kind::empty;
                begin_insert_value(filling.texts, c == 1);
                append_field_value(filling.texts, v, values_.form(static_cast<std::size_t>(c - 1)),
                                   values_.empty_null, loc_);
            }
            if (!has_data) {
                filling.texts.resize(row_begin);
                continue;
            }
            filling.ends.push_back(filling.texts.size());
            filling.rows.push_back(r);
            if ((filling.rows.size() >= batch_rows || filling.texts.size() >= batch_bytes) &&
                !hand_over(stop, filling))
                return;
        }
    } catch (conversion_error& e) {
        // Front ends name the cell at fault by its place on the sheet.
        e.sheet = sheet_name_;
        e.row = range_.first_row + r - 1;
        e.col = range_.first_col + c - 1;
        throw;
    }
}

// Queues `filling` and gives it the buffers of a spare batch; false when asked to stop while
// waiting for room.
bool row_statements::hand_over(std::stop_token stop, batch& filling) {
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait(lock, stop, [&] { return ready_.size() < max_ready; })) return false;
        ready_.push_back(std::move(filling));
        filling = batch{};
        if (!spare_.empty()) {
            filling = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    changed_.notify_all();
    return true;
}

// Gives `taking_` the next made batch; false after the last, keeping an error that ended the
// rows for next() to throw once the rows before it are out.
bool row_statements::take_batch() {
    {
        std::unique_lock lock(mutex_);
        taking_.rows.clear();
        taking_.texts.clear();
        taking_.ends.clear();
        spare_.push_back(std::move(taking_));
        taken_ = 0;
        changed_.wait(lock, [&] { return !ready_.empty() || made_all_; });
        if (ready_.empty()) {
            if (error_) taken_error_ = std::exchange(error_, nullptr);
            taking_ = batch{};
            return false;
        }
        taking_ = std::move(ready_.front());
        ready_.pop_front();
    }
    changed_.notify_all();
    return true;
}

// Appends the values of the row at `taken_` to the statement.
void row_statements::append_row_values() {
    const std::size_t start = taken_ == 0 ? 0 : taking_.ends[taken_ - 1];
    statement_.append(taking_.texts, start, taking_.ends[taken_] - start);
}

std::optional<row_statement> row_statements::next() {
    row_statement out{0, 0, 0, {}};
    begin_insert(statement_, table_, columns_);
    while (out.rows < rows_per_insert_) {
        if (taken_ == taking_.rows.size() && !take_batch()) break;
        const std::size_t before = statement_.size();
        if (out.rows > 0) next_insert_row(statement_);
        append_row_values();
        // A row that would carry the statement, with its closing " );", past the limit starts
        // the next one instead.
        if (out.rows > 0 && statement_.size() + 3 > statement_limit_) {
            statement_.resize(before);
            break;
        }
        const int row = taking_.rows[taken_++];
        if (out.rows++ == 0) out.first_row = row;
        out.last_row = row;
    }
    if (out.rows == 0) {
        if (taken_error_) std::rethrow_exception(std::exchange(taken_error_, nullptr));
        return std::nullopt;
    }
    end_insert(statement_);
    out.text = statement_;
    return out;
}

}  // namespace tabrovia
