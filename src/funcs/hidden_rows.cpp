#include "hidden_rows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "workbook_view.h"

namespace tabrovia {

namespace {

class hidden_rows_view : public workbook_view {
public:
    hidden_rows_view(std::shared_ptr<workbook> book, bool names_row)
        : workbook_view(std::move(book)), names_row_(names_row) {}
    // A second reader's own workbook knows nothing of the layout: it takes the first one's.
    hidden_rows_view(std::shared_ptr<workbook> book, bool names_row, used_range used,
                     std::shared_ptr<const std::vector<int>> hidden)
        : workbook_view(std::move(book)), names_row_(names_row), used_(used),
          hidden_(std::move(hidden)), inherited_(true) {
        used_known();
    }

    used_range used() override {
        used_ = book_->used();
        if (!inherited_)
            hidden_ = std::make_shared<const std::vector<int>>(book_->layout().hidden_rows);
        used_known();
        return used_;
    }
    cell_value cell(int row, int col) override {
        return hidden(row) ? cell_value{} : book_->cell(row, col);
    }
    bool row_has_values(int row) override { return !hidden(row) && book_->row_has_values(row); }
    void row_values(int row, std::span<cell_value> values) override {
        if (hidden(row)) std::fill(values.begin(), values.end(), cell_value{});
        else book_->row_values(row, values);
    }
    // The facts of the whole column, hidden rows included: a check judged by them errs only
    // towards looking at the cells.
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return book_->facts_of_column(sheet_col, below_row);
    }
    std::unique_ptr<workbook> second_reader() override {
        std::unique_ptr<workbook> inner = book_->second_reader();
        if (!inner) return nullptr;
        ensure_used();
        return std::make_unique<hidden_rows_view>(std::shared_ptr<workbook>(std::move(inner)),
                                                  names_row_, used_, hidden_);
    }

private:
    bool hidden(int row) {
        ensure_used();
        if (names_row_ && row == 1) return false;
        return std::binary_search(hidden_->begin(), hidden_->end(), used_.first_row + row - 1);
    }

    bool names_row_;
    used_range used_;
    std::shared_ptr<const std::vector<int>> hidden_;  // sheet rows, ascending
    bool inherited_ = false;  // hidden_ is the first reader's
};

}  // namespace

std::shared_ptr<workbook> without_hidden_rows(std::shared_ptr<workbook> book, bool names_row) {
    return std::make_shared<hidden_rows_view>(std::move(book), names_row);
}

}  // namespace tabrovia
