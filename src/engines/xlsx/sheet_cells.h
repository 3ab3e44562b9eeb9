#pragma once
// Decodes the cells of a worksheet part (<sheetData>) as expat streams them: each cell's type,
// style and value become one cell value, handed to a sink with its position. Rows and cells
// without an "r" attribute take the place after the previous one. Text that is not in the
// shared-string table lives in a buffer owned here, reused from row to row.

#include <cstdint>
#include <string>
#include <string_view>

#include "../cell_value.h"
#include "../sheet_layout.h"
#include "cell_styles.h"
#include "shared_strings.h"
#include "string_item.h"
#include "piece_parser.h"

namespace tabrovia::xlsx {

class cell_sink {
public:
    virtual void row_started(int row) = 0;
    // A text of the shared-string table stays valid; any other text lies in the row's own
    // buffer (row_texts()) from `row_text_begin`, which is npos for the former, and that buffer
    // may move as the row's later cells are decoded.
    virtual void cell(int col, const cell_value& value, std::size_t row_text_begin) = 0;
    virtual void row_ended(int row) = 0;

protected:
    ~cell_sink() = default;
};

class sheet_cells final : public piece_handler {
public:
    sheet_cells(const shared_strings& strings, const cell_styles& styles, date_system dates,
                cell_sink& sink)
        : strings_(strings), styles_(styles), dates_(dates), sink_(sink) {}

    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view data) override;

    // Gathers the merged areas, hidden rows and hidden columns the events name into `layout`.
    void note_layout(sheet_layout& layout) { layout_ = &layout; }

    // The texts the current row holds outside the shared-string table.
    std::string_view row_texts() const { return texts_; }

    // For a piece of the part that begins after rows read elsewhere: a row without a number of
    // its own can't be placed then, and is an error.
    void start_mid_sheet() { row_known_ = false; }

    // Whether the events so far leave it inside the sheet data, between two rows.
    bool between_items() const override {
        return in_sheet_data_ && !in_row_ && !in_cell_ && inline_depth_ == 0;
    }

private:
    enum class value_type : std::uint8_t { number, shared, formula_text, inline_text, boolean, error, iso_date };

    void start_row(const char** attributes);
    void begin_row(int row);
    int next_row() const;
    void start_cell(const char** attributes);
    void start_layout_element(std::string_view name, const char** attributes);
    cell_value decode(std::size_t& row_text_begin);
    [[noreturn]] void fail(const std::string& what) const;

    const shared_strings& strings_;
    const cell_styles& styles_;
    date_system dates_;
    cell_sink& sink_;

    bool in_sheet_data_ = false;
    bool in_row_ = false;
    bool row_pending_ = false;  // in a row without "r" whose number is not known yet
    bool in_cell_ = false;
    bool in_value_ = false;
    int inline_depth_ = 0;  // > 0 inside <is>

    int row_ = 0;  // the current row, or the last one
    bool row_hidden_ = false;  // the current row element says hidden="1"
    bool row_known_ = true;  // row_ is the sheet's last row so far
    int col_ = 0;  // the current cell's column, or the last one of the row
    value_type type_ = value_type::number;
    std::size_t style_ = 0;
    bool has_value_ = false;
    bool has_inline_ = false;
    bool has_formula_ = false;
    bool has_value_metadata_ = false;  // "vm": a picture in the cell or a linked data type
    sheet_layout* layout_ = nullptr;
    std::string value_;  // the text of <v>
    string_item inline_;
    std::string texts_;  // decoded texts of the current row
};

}  // namespace tabrovia::xlsx
