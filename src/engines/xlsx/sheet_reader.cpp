#include "sheet_reader.h"

#include "part_limits.h"
#include "sheet_first_pass.h"

namespace tabrovia::xlsx {

sheet_reader::sheet_reader(const zip_archive& archive, std::string part, std::string sheet,
                           const shared_strings& strings, const cell_styles& styles,
                           date_system dates)
    : archive_(archive), part_(std::move(part)), sheet_(std::move(sheet)), strings_(strings),
      styles_(styles), dates_(dates), store_(strings, dates) {
    read_first_pass(archive_, part_, sheet_, strings_, styles_, dates_, store_);
    if (store_.first_row != 0) {
        used_.first_row = store_.first_row;
        used_.first_col = store_.first_col;
        used_.rows = store_.last_row - store_.first_row + 1;
        used_.cols = store_.last_col - store_.first_col + 1;
    }
    slots_.resize(static_cast<std::size_t>(used_.cols));
    touched_.reserve(slots_.size());
}

void sheet_reader::clear_row() {
    for (const int i : touched_) slots_[static_cast<std::size_t>(i)] = slot{};
    touched_.clear();
    row_values_ = 0;
}

void sheet_reader::row_started(int) { clear_row(); }

void sheet_reader::cell(int col, const cell_value& value, std::size_t row_text_begin) {
    if (value.kind == cell_kind::empty) return;
    const int i = col - used_.first_col;
    if (i < 0 || i >= used_.cols) return;
    auto& s = slots_[static_cast<std::size_t>(i)];
    if (s.value.kind == cell_kind::empty) {
        touched_.push_back(i);
        ++row_values_;
    }
    s.value = value;
    s.row_text_begin = row_text_begin;
}

void sheet_reader::row_ended(int row) {
    previous_row_ = held_row_;
    held_row_ = row;
    if (row >= target_row_) stream_->suspend();
}

void sheet_reader::restart() {
    stream_.reset();
    cells_ = std::make_unique<sheet_cells>(strings_, styles_, dates_, static_cast<cell_sink&>(*this));
    stream_ = std::make_unique<xml_stream>(archive_, part_, part_limits::sheet, *cells_, sheet_);
    held_row_ = previous_row_ = 0;
    ended_ = false;
    clear_row();
}

bool sheet_reader::seek(int sheet_row) {
    if (store_.kept()) {
        if (sheet_row != held_row_) {
            clear_row();
            store_.replay(sheet_row, [this](int col, const cell_value& value) {
                cell(col, value, std::string::npos);
            });
            held_row_ = sheet_row;
        }
        return true;
    }
    if (stream_ && sheet_row == held_row_) return true;
    if (!stream_ || sheet_row <= previous_row_) restart();
    if (sheet_row < held_row_ || ended_) return false;  // no row element for it: empty
    target_row_ = sheet_row;
    try {
        while (held_row_ < sheet_row)
            if (!stream_->run()) {
                ended_ = true;
                break;
            }
    } catch (...) {
        // The buffers hold part of a row now; the next read starts over.
        stream_.reset();
        throw;
    }
    return held_row_ == sheet_row;
}

cell_value sheet_reader::cell(int row, int col) {
    if (row < 1 || col < 1 || row > used_.rows || col > used_.cols) return {};
    if (!seek(used_.first_row + row - 1)) return {};
    const auto& s = slots_[static_cast<std::size_t>(col - 1)];
    cell_value value = s.value;
    if (s.row_text_begin != std::string::npos)
        value.text = cells_->row_texts().substr(s.row_text_begin, value.text.size());
    return value;
}

bool sheet_reader::row_has_values(int row) {
    if (row < 1 || row > used_.rows) return false;
    return seek(used_.first_row + row - 1) && row_values_ > 0;
}

}  // namespace tabrovia::xlsx
