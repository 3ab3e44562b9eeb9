#include "merged_fill.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "workbook_view.h"

namespace tabrovia {

namespace {

// The merged areas of one activation whose top-left cell holds a value, with that value.
struct filled_areas {
    struct area {
        cell_area cells;  // counted from the used range's top-left cell, as cell() counts
        cell_value value;
    };
    std::vector<area> areas;        // by first row
    std::deque<std::string> texts;  // the text values, owned: the reader's move on with its rows
    std::vector<bool> covered_cols;  // by used-range column: a filled area crosses it
    used_range used;                 // the reader's, grown over the filled areas
};

std::shared_ptr<const filled_areas> fill_of(workbook& book) {
    auto fill = std::make_shared<filled_areas>();
    const used_range inner = book.used();
    fill->used = inner;
    std::vector<cell_area> merged = book.layout().merged;
    // Top-left cells read in ascending rows: the cheap order of every reader.
    std::sort(merged.begin(), merged.end(), [](const cell_area& a, const cell_area& b) {
        return a.first_row != b.first_row ? a.first_row < b.first_row : a.first_col < b.first_col;
    });
    int last_row = inner.rows, last_col = inner.cols;
    for (const cell_area& m : merged) {
        const int row = m.first_row - inner.first_row + 1, col = m.first_col - inner.first_col + 1;
        // A top-left cell outside the used range is empty.
        if (row < 1 || col < 1 || row > inner.rows || col > inner.cols) continue;
        cell_value value = book.cell(row, col);
        if (value.kind == cell_kind::empty) continue;
        if (value.kind == cell_kind::text) value.text = fill->texts.emplace_back(value.text);
        const cell_area at{row, col, m.last_row - inner.first_row + 1,
                           m.last_col - inner.first_col + 1};
        fill->areas.push_back({at, value});
        last_row = std::max(last_row, at.last_row);
        last_col = std::max(last_col, at.last_col);
    }
    fill->used.rows = last_row;
    fill->used.cols = last_col;
    fill->covered_cols.assign(static_cast<std::size_t>(last_col) + 1, false);
    for (const auto& a : fill->areas)
        std::fill(fill->covered_cols.begin() + a.cells.first_col,
                  fill->covered_cols.begin() + a.cells.last_col + 1, true);
    return fill;
}

class merged_fill_view : public workbook_view {
public:
    explicit merged_fill_view(std::shared_ptr<workbook> book,
                              std::shared_ptr<const filled_areas> fill = nullptr)
        : workbook_view(std::move(book)), fill_(std::move(fill)), inherited_(fill_ != nullptr) {
        if (inherited_) {
            used_known();
            reset_sweep();
        }
    }

    used_range used() override {
        // A second reader's own workbook knows nothing of the layout: it keeps the first
        // reader's areas, which hold while neither activates another worksheet.
        if (!inherited_) fill_ = fill_of(*book_);
        used_known();
        reset_sweep();
        return fill_->used;
    }
    cell_value cell(int row, int col) override {
        ensure_used();
        const int owner = owner_at(row, col);
        return owner < 0 ? book_->cell(row, col) : fill_->areas[static_cast<std::size_t>(owner)].value;
    }
    bool row_has_values(int row) override {
        ensure_used();
        sweep_to(row);
        return !active_.empty() || book_->row_has_values(row);
    }
    void row_values(int row, std::span<cell_value> values) override {
        ensure_used();
        book_->row_values(row, values);
        sweep_to(row);
        for (const std::size_t i : active_) {
            const auto& a = fill_->areas[i];
            const auto last = std::min<std::size_t>(static_cast<std::size_t>(a.cells.last_col), values.size());
            for (auto c = static_cast<std::size_t>(a.cells.first_col); c <= last; ++c)
                values[c - 1] = a.value;
        }
    }
    // A column that a filled area crosses holds values the reader's facts do not know of.
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        ensure_used();
        const int col = sheet_col - fill_->used.first_col + 1;
        if (col >= 1 && static_cast<std::size_t>(col) < fill_->covered_cols.size() &&
            fill_->covered_cols[static_cast<std::size_t>(col)])
            return std::nullopt;
        return book_->facts_of_column(sheet_col, below_row);
    }
    std::unique_ptr<workbook> second_reader() override {
        ensure_used();
        std::unique_ptr<workbook> inner = book_->second_reader();
        if (!inner) return nullptr;
        return std::make_unique<merged_fill_view>(std::shared_ptr<workbook>(std::move(inner)), fill_);
    }

private:
    void reset_sweep() {
        next_ = 0;
        swept_row_ = 0;
        active_.clear();
        owner_.assign(static_cast<std::size_t>(fill_->used.cols) + 1, -1);
    }

    // Makes active_ the areas over `row`, and owner_ say which one covers each column. Rows
    // in ascending order move it along; an earlier row starts it over.
    void sweep_to(int row) {
        if (row == swept_row_) return;
        if (row < swept_row_) reset_sweep();
        swept_row_ = row;
        std::erase_if(active_, [&](std::size_t i) {
            const cell_area& a = fill_->areas[i].cells;
            if (a.last_row >= row) return false;
            std::fill(owner_.begin() + a.first_col, owner_.begin() + a.last_col + 1, -1);
            return true;
        });
        for (; next_ < fill_->areas.size() && fill_->areas[next_].cells.first_row <= row; ++next_) {
            const cell_area& a = fill_->areas[next_].cells;
            if (a.last_row < row) continue;
            const auto first = owner_.begin() + a.first_col, end = owner_.begin() + a.last_col + 1;
            // Overlapping areas: the first one keeps its cells, so no cell has two owners and
            // a row costs no more than its columns.
            if (std::any_of(first, end, [](int o) { return o >= 0; })) continue;
            std::fill(first, end, static_cast<int>(next_));
            active_.push_back(next_);
        }
    }
    int owner_at(int row, int col) {
        if (row < 1 || col < 1 || col > fill_->used.cols || row > fill_->used.rows) return -1;
        sweep_to(row);
        return owner_[static_cast<std::size_t>(col)];
    }

    std::shared_ptr<const filled_areas> fill_;
    bool inherited_;
    std::size_t next_ = 0;            // the first area not yet reached by the sweep
    int swept_row_ = 0;               // the row active_ and owner_ describe
    std::vector<std::size_t> active_;  // areas over that row
    std::vector<int> owner_;           // by used-range column: its area there, or -1
};

}  // namespace

std::shared_ptr<workbook> with_merged_filled(std::shared_ptr<workbook> book) {
    return std::make_shared<merged_fill_view>(std::move(book));
}

}  // namespace tabrovia
