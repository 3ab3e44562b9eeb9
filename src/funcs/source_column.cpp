/*
 * Wraps a workbook in a view whose active sheet is one column wider, the extra cells being made up
 * here and the rest passed through. used() keeps the wrapped book's own range in inner_, and its
 * width decides which cells are which. The methods that depend on that width call ensure_used()
 * first. cell() and row_values() must agree on what the added column holds.
 */
#include "source_column.h"

#include <algorithm>
#include <utility>

#include "workbook_view.h"

namespace tabrovia {

namespace {

class source_column_view : public workbook_view {
public:
    source_column_view(std::shared_ptr<workbook> book, bool names_row, std::string name,
                       std::string text)
        : workbook_view(std::move(book)),
          names_row_(names_row),
          name_(std::move(name)),
          text_(std::move(text)) {}

    used_range used() override {
        used_range range = book_->used();
        // Kept before the widening: with the wider count, cell() would ask the wrapped book for
        // the added column.
        inner_ = range;
        used_known();
        ++range.cols;
        return range;
    }
    cell_value cell(int row, int col) override {
        ensure_used();
        // With three columns of its own, 1 to 3 come from the wrapped book, 4 is the added one and
        // 5 onwards are empty.
        if (col <= inner_.cols) return book_->cell(row, col);
        if (col > inner_.cols + 1) return {};
        if (names_row_ && row == 1) return cell_value::make_text(name_);
        return book_->row_has_values(row) ? cell_value::make_text(text_) : cell_value{};
    }
    bool row_has_values(int row) override {
        // The names row holds the added column's name even when its own cells are all empty.
        return (names_row_ && row == 1) || book_->row_has_values(row);
    }
    void row_values(int row, std::span<cell_value> values) override {
        ensure_used();
        const std::size_t inner = static_cast<std::size_t>(inner_.cols);
        // No room for the added column, so the wrapped book fills the whole span.
        if (values.size() <= inner) {
            book_->row_values(row, values);
            return;
        }
        book_->row_values(row, values.first(inner));
        // The row's own values tell whether it holds any, without asking the reader again.
        const bool any = std::any_of(values.begin(), values.begin() + static_cast<long>(inner),
                                     [](const cell_value& v) { return v.kind != cell_kind::empty; });
        // The names row is tested first, as in cell(), so it gets the name whatever its own cells
        // hold.
        values[inner] = names_row_ && row == 1 ? cell_value::make_text(name_)
                        : any                  ? cell_value::make_text(text_)
                                               : cell_value{};
        // Overwrites whatever the caller's span held past the added column.
        std::fill(values.begin() + static_cast<long>(inner) + 1, values.end(), cell_value{});
    }
    // The added column is no column of the sheet: the reader knows nothing of it.
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        ensure_used();
        // sheet_col counts columns of the sheet, not of the table, so the last own column is
        // translated before they are compared.
        if (sheet_col > book_->sheet_column(inner_, inner_.cols)) return std::nullopt;
        return book_->facts_of_column(sheet_col, below_row);
    }
    std::unique_ptr<workbook> second_reader() override {
        std::unique_ptr<workbook> inner = book_->second_reader();
        if (!inner) return nullptr;
        // The second reader gets the same column, so both show the same table.
        return std::make_unique<source_column_view>(std::shared_ptr<workbook>(std::move(inner)),
                                                    names_row_, name_, text_);
    }

private:
    bool names_row_;
    std::string name_;
    std::string text_;
    used_range inner_;
};

}  // namespace

std::string source_text(const std::string& workbook_path, const std::string& sheet) {
    const std::size_t slash = workbook_path.rfind('/');
    // "data/jan.xlsx" leaves "jan.xlsx"; a path without a slash is already the file's name.
    const std::string file =
        slash == std::string::npos ? workbook_path : workbook_path.substr(slash + 1);
    return "[" + file + "]" + sheet;
}

std::shared_ptr<workbook> with_source_column(std::shared_ptr<workbook> book, bool names_row,
                                             const std::string& name, const std::string& text) {
    return std::make_shared<source_column_view>(std::move(book), names_row, name, text);
}

}  // namespace tabrovia
