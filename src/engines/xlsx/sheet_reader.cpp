/*
 * Serves a worksheet's cells by used-range position from one row buffer. Construction runs the
 * first pass, which fills the store and fixes the used range. Each read then turns its row into a
 * sheet row and has seek() load it, by replay when the store kept the cells, else by running the
 * stream forward, whose events come back through the private sink methods.
 */
#include "sheet_reader.h"

#include <algorithm>

#include "part_limits.h"
#include "sheet_first_pass.h"

namespace tabrovia::xlsx {

// Members initialise in declaration order: store_ must precede used_, whose first pass fills it,
// and row_ comes last as it is built from used_.
sheet_reader::sheet_reader(const zip_archive& archive, std::string part, std::string sheet,
                           const shared_strings& strings, const cell_styles& styles,
                           date_system dates)
    : archive_(archive), part_(std::move(part)), sheet_(std::move(sheet)), strings_(strings),
      styles_(styles), dates_(dates), store_(strings, dates),
      used_(first_pass(archive_, part_, sheet_, strings_, styles_, dates_, store_)), row_(used_) {}

used_range sheet_reader::first_pass(const zip_archive& archive, const std::string& part,
                                    const std::string& sheet, const shared_strings& strings,
                                    const cell_styles& styles, date_system dates,
                                    sheet_store& store) {
    read_first_pass(archive, part, sheet, strings, styles, dates, store);
    used_range used;
    if (store.first_row != 0) {
        used.first_row = store.first_row;
        used.first_col = store.first_col;
        // Both ends count: rows 3 to 7 give 5.
        used.rows = store.last_row - store.first_row + 1;
        used.cols = store.last_col - store.first_col + 1;
    }
    return used;
}

void sheet_reader::row_started(int) { row_.clear(); }

void sheet_reader::cell(int col, const cell_value& value, std::size_t row_text_begin) {
    row_.put(col, value, row_text_begin);
}

void sheet_reader::row_ended(int row) {
    previous_row_ = held_row_;
    held_row_ = row;
    // At or past the target, since the target may have no row element: seeking 5 in a sheet with
    // rows 3 and 7 stops at 7, with previous_row_ 3.
    if (row >= target_row_) stream_->suspend();
}

void sheet_reader::restart() {
    // The stream goes first, as it was built on the decoder replaced next.
    stream_.reset();
    cells_ = std::make_unique<sheet_cells>(strings_, styles_, dates_, static_cast<cell_sink&>(*this));
    stream_ = std::make_unique<xml_stream>(archive_, part_, part_limits::sheet, *cells_, sheet_);
    held_row_ = previous_row_ = 0;
    ended_ = false;
    row_.clear();
}

bool sheet_reader::seek(int sheet_row) {
    if (store_.kept()) {
        if (sheet_row != held_row_) {
            row_.clear();
            store_.replay(sheet_row, replay_cursor_, [this](int col, const cell_value& value) {
                row_.put(col, value, std::string::npos);
            });
            // Set even when the replay found nothing, so an empty row counts as held.
            held_row_ = sheet_row;
        }
        return true;
    }
    if (stream_ && sheet_row == held_row_) return true;
    // Rows after previous_row_ need no restart: with 3 and 7 held, 6 is known to be empty, while 3
    // has been overwritten.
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

// Only the old view's size is read, never its characters. Replayed values carry npos and return
// early, before cells_, which is null when nothing was streamed.
void sheet_reader::repoint(cell_value& value, std::size_t text_begin) const {
    if (text_begin == std::string::npos) return;
    std::string_view& text = value.kind == cell_kind::text ? value.text : value.digits;
    text = cells_->row_texts().substr(text_begin, text.size());
}

cell_value sheet_reader::cell(int row, int col) {
    if (row < 1 || col < 1 || row > used_.rows || col > used_.cols) return {};
    if (!seek(used_.first_row + row - 1)) return {};
    cell_value value = row_.value(col);
    repoint(value, row_.row_text_begin(col));
    return value;
}

void sheet_reader::row_values(int row, std::span<cell_value> values) {
    if (row < 1 || row > used_.rows || !seek(used_.first_row + row - 1)) {
        std::fill(values.begin(), values.end(), cell_value{});
        return;
    }
    row_.copy_to(values);
    // A streamed row's texts live in the row buffer, which may have moved since they were put.
    const std::size_t held = std::min(values.size(), static_cast<std::size_t>(used_.cols));
    for (std::size_t i = 0; i < held; ++i)
        repoint(values[i], row_.row_text_begin(static_cast<int>(i) + 1));
}

bool sheet_reader::row_has_values(int row) {
    if (row < 1 || row > used_.rows) return false;
    // The count matters because seek() returns true for any row of a kept store, even an empty
    // one.
    return seek(used_.first_row + row - 1) && row_.values() > 0;
}

}  // namespace tabrovia::xlsx
