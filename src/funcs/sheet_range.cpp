#include "sheet_range.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "../engines/cell_address.h"
#include "../engines/xlsx/cell_reference.h"
#include "workbook_view.h"

namespace tabrovia {

namespace {

[[noreturn]] void throw_malformed(std::string_view text) {
    throw std::invalid_argument("\"" + std::string(text) +
                                "\" is not a cell range such as B4:E104, B4:E or B4");
}

// "E" alone: a column, read as the column of "E1".
std::string column_letters(int col) {
    const std::string address = cell_address(1, col);
    return address.substr(0, address.size() - 1);
}

// A view of one worksheet of a workbook through a range. The range is clipped anew whenever
// the used range is asked for, so it follows the activation of another worksheet.
class ranged_workbook : public workbook_view {
public:
    ranged_workbook(std::shared_ptr<workbook> book, const sheet_range& range)
        : workbook_view(std::move(book)), range_(range) {}

    used_range used() override {
        const used_range inner = book_->used();
        used_known();
        shift_row_ = range_.first_row - inner.first_row;
        shift_col_ = range_.first_col - inner.first_col;
        const std::optional<used_range> clipped = clip_to_range(inner, range_);
        empty_ = !clipped;
        return clipped.value_or(used_range{range_.first_row, range_.first_col, 1, 1});
    }
    cell_value cell(int row, int col) override {
        ensure_used();
        const int r = row + shift_row_, c = col + shift_col_;
        // Cells of the range before the used range's start are empty: the reader is not asked.
        if (empty_ || r < 1 || c < 1) return {};
        return book_->cell(r, c);
    }
    bool row_has_values(int row) override {
        ensure_used();
        const int r = row + shift_row_;
        return !empty_ && r >= 1 && book_->row_has_values(r);
    }
    // The facts of the whole column cover the range's part of it: a check judged by them
    // errs only towards looking at the cells.
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return book_->facts_of_column(sheet_col, below_row);
    }
    std::unique_ptr<workbook> second_reader() override {
        std::unique_ptr<workbook> inner = book_->second_reader();
        if (!inner) return nullptr;
        return std::make_unique<ranged_workbook>(std::shared_ptr<workbook>(std::move(inner)), range_);
    }

private:
    sheet_range range_;
    bool empty_ = false;
    int shift_row_ = 0;  // from a row counted in the range to one counted in the used range
    int shift_col_ = 0;
};

}  // namespace

std::string sheet_range::text() const {
    std::string out = cell_address(first_row, first_col);
    if (last_col == 0) return out;
    out += ':';
    return out + (last_row == 0 ? column_letters(last_col) : cell_address(last_row, last_col));
}

sheet_range parse_sheet_range(std::string_view text) {
    if (text.empty()) throw std::invalid_argument("the range is empty: give one such as B4:E104");
    const std::size_t colon = text.find(':');
    const xlsx::cell_position first = xlsx::parse_cell_reference(text.substr(0, colon));
    if (first.row == 0) throw_malformed(text);
    sheet_range range{first.row, first.col, 0, 0};
    if (colon == std::string_view::npos) return range;

    const std::string_view end = text.substr(colon + 1);
    const bool column_only = !end.empty() && std::none_of(end.begin(), end.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const xlsx::cell_position last =
        xlsx::parse_cell_reference(column_only ? std::string(end) + "1" : std::string(end));
    if (last.row == 0) throw_malformed(text);
    range.last_col = last.col;
    range.last_row = column_only ? 0 : last.row;
    if (range.last_col < range.first_col ||
        (range.last_row != 0 && range.last_row < range.first_row))
        throw std::invalid_argument("\"" + std::string(text) +
                                    "\" is reversed: its end lies above or left of its start");
    return range;
}

std::optional<used_range> clip_to_range(const used_range& used, const sheet_range& range) {
    const int used_last_row = used.first_row + used.rows - 1;
    const int used_last_col = used.first_col + used.cols - 1;
    const int last_row =
        range.last_row == 0 ? used_last_row : std::min(range.last_row, used_last_row);
    const int last_col =
        range.last_col == 0 ? used_last_col : std::min(range.last_col, used_last_col);
    if (last_row < std::max(range.first_row, used.first_row) ||
        last_col < std::max(range.first_col, used.first_col))
        return std::nullopt;
    return used_range{range.first_row, range.first_col, last_row - range.first_row + 1,
                      last_col - range.first_col + 1};
}

std::shared_ptr<workbook> within_range(std::shared_ptr<workbook> book,
                                       const std::optional<sheet_range>& range) {
    if (!range) return book;
    return std::make_shared<ranged_workbook>(std::move(book), *range);
}

}  // namespace tabrovia
