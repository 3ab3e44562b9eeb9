#pragma once
// A second reader of a worksheet whose cells the first pass kept: a row and a place of its
// own over the same store, so that another thread may read the rows beside the workbook's own
// reader. The store stays as it is while both read; only the sheet it belongs to is read.

#include <memory>
#include <string>
#include <vector>

#include "../workbook.h"
#include "row_slots.h"
#include "sheet_store.h"

namespace tabrovia::xlsx {

class kept_rows final : public workbook {
public:
    // `store` and `names` must outlive this reader; `sheet` is the index of the sheet they hold.
    kept_rows(const sheet_store& store, const used_range& used,
              const std::vector<std::string>& names, int sheet, std::string path);

    const std::vector<std::string>& worksheet_names() const override { return names_; }
    // Only the sheet it reads can be activated.
    void activate(int index) override;
    used_range used() override { return used_; }
    cell_value cell(int row, int col) override;
    bool row_has_values(int row) override;
    void row_values(int row, std::span<cell_value> values) override;
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return store_.facts_of_column(sheet_col, below_row);
    }
    const std::string& path() const override { return path_; }

private:
    void seek(int sheet_row);

    const sheet_store& store_;
    used_range used_;
    const std::vector<std::string>& names_;
    int sheet_;
    std::string path_;
    row_slots row_;
    std::size_t cursor_ = 0;
    int held_row_ = 0;
};

}  // namespace tabrovia::xlsx
