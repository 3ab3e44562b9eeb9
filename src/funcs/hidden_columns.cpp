/*
 * Wraps a workbook so that the columns its layout hides drop out and the rest close up, by means
 * of one list, shown_, whose k-th entry is the inner column behind column k. used() builds the
 * list, and the methods that read cells or rows call ensure_used() before they touch it. Single
 * cells map straight through the list, while whole rows are read into row_ and picked from there.
 * A second reader shares the list and keeps it, since used() rebuilds it just for a view that did
 * not inherit one.
 */
#include "hidden_columns.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "workbook_view.h"

namespace tabrovia {

namespace {

class hidden_columns_view : public workbook_view {
public:
    explicit hidden_columns_view(std::shared_ptr<workbook> book) : workbook_view(std::move(book)) {}
    // A second reader's own workbook knows nothing of the layout: it takes the first one's.
    hidden_columns_view(std::shared_ptr<workbook> book, used_range inner,
                        std::shared_ptr<const std::vector<int>> shown)
        : workbook_view(std::move(book)), inner_(inner), shown_(std::move(shown)),
          inherited_(true) {
        used_known();
    }

    used_range used() override {
        inner_ = book_->used();
        // The range may have moved, so the row kept in row_ may be out of date; 0 matches no row
        // and forces a fresh read.
        row_at_ = 0;
        if (!inherited_) {
            const sheet_layout& layout = book_->layout();
            auto shown = std::make_shared<std::vector<int>>();
            // With four columns of which the second is hidden, the list becomes 1, 3, 4.
            for (int c = 1; c <= inner_.cols; ++c)
                if (!layout.col_hidden(book_->sheet_column(inner_, c))) shown->push_back(c);
            shown_ = std::move(shown);
        }
        used_known();
        used_range range = inner_;
        // With every column hidden the width is still 1, and that column reads as empty because
        // the list has no entry for it.
        range.cols = std::max(1, static_cast<int>(shown_->size()));
        return range;
    }
    cell_value cell(int row, int col) override {
        const int c = inner_column(col);
        return c == 0 ? cell_value{} : book_->cell(row, c);
    }
    // A row whose values stand only in hidden columns holds none here.
    bool row_has_values(int row) override {
        ensure_used();
        if (!book_->row_has_values(row)) return false;
        if (all_shown()) return true;
        read_inner(row);
        return std::any_of(shown_->begin(), shown_->end(), [this](int c) {
            return row_[static_cast<std::size_t>(c - 1)].kind != cell_kind::empty;
        });
    }
    void row_values(int row, std::span<cell_value> values) override {
        ensure_used();
        if (all_shown()) {
            book_->row_values(row, values);
            return;
        }
        read_inner(row);
        // The caller's span may be wider than the list; the surplus gets empty cells, so no old
        // values stay in it.
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = k < shown_->size() ? row_[static_cast<std::size_t>((*shown_)[k] - 1)]
                                           : cell_value{};
    }
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return book_->facts_of_column(sheet_col, below_row);
    }
    int sheet_column(const used_range&, int col) const override {
        // The list is null until it is first built and counts as empty here. With 1, 3, 4 shown,
        // column 2 is inner column 3, and column 5 is 4 + 5 - 3 = 6.
        const int count = static_cast<int>(shown_ ? shown_->size() : 0);
        // Beyond the shown columns (an added column of a view above): past the last one.
        if (col > count)
            return book_->sheet_column(inner_, (count == 0 ? 0 : (*shown_)[count - 1]) + col - count);
        return book_->sheet_column(inner_, (*shown_)[static_cast<std::size_t>(col - 1)]);
    }
    std::unique_ptr<workbook> second_reader() override {
        std::unique_ptr<workbook> inner = book_->second_reader();
        if (!inner) return nullptr;
        ensure_used();
        return std::make_unique<hidden_columns_view>(std::shared_ptr<workbook>(std::move(inner)),
                                                     inner_, shown_);
    }

private:
    // The list holds distinct inner columns, so an equal count means that every number maps to
    // itself and rows can pass through uncopied.
    bool all_shown() const { return static_cast<int>(shown_->size()) == inner_.cols; }
    // The inner column of shown column `col`; 0 for none.
    int inner_column(int col) {
        ensure_used();
        if (col < 1 || col > static_cast<int>(shown_->size())) return 0;
        return (*shown_)[static_cast<std::size_t>(col - 1)];
    }
    void read_inner(int row) {
        // Asking whether a row has values and then fetching it costs one read of the inner row.
        if (row == row_at_) return;
        row_.resize(static_cast<std::size_t>(inner_.cols));
        book_->row_values(row, row_);
        row_at_ = row;
    }

    used_range inner_;
    std::shared_ptr<const std::vector<int>> shown_;  // inner columns shown, ascending
    bool inherited_ = false;  // shown_ is the first reader's
    std::vector<cell_value> row_;  // inner row row_at_, hidden columns included
    int row_at_ = 0;
};

}  // namespace

std::shared_ptr<workbook> without_hidden_columns(std::shared_ptr<workbook> book) {
    return std::make_shared<hidden_columns_view>(std::move(book));
}

}  // namespace tabrovia
