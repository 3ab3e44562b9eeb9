#pragma once
// One worksheet of an .xlsx workbook. Opening it streams the part once to find the used range,
// keeping the cells when they fit the store's budget. Cell reads come from that store, or else
// stream the part again from the top, holding one row at a time in buffers reused from row to
// row, so reading the rows in ascending order costs one more pass however often each row's
// cells are read; reading an earlier row then starts the stream over.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "../workbook.h"
#include "cell_styles.h"
#include "row_slots.h"
#include "shared_strings.h"
#include "sheet_store.h"
#include "sheet_cells.h"
#include "xml_stream.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

class sheet_reader final : private cell_sink {
public:
    // `sheet`: the worksheet's name, which faults are told by.
    sheet_reader(const zip_archive& archive, std::string part, std::string sheet,
                 const shared_strings& strings, const cell_styles& styles, date_system dates);

    const used_range& used() const { return used_; }
    const sheet_layout& layout() const { return store_.layout; }

    // The cell at (row, col) counted from the used range's top-left cell; empty outside it.
    // A text value stays valid until another row is read.
    cell_value cell(int row, int col);

    // Whether row `row` (counted as in cell()) holds any value.
    bool row_has_values(int row);

    // The values of row `row` (counted as in cell()) in columns 1 to values.size().
    void row_values(int row, std::span<cell_value> values);

    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) const {
        return store_.facts_of_column(sheet_col, below_row);
    }

    // Where the sheet's cells are kept, for readers of their own beside this one; null where
    // they are read by streaming the part again.
    const sheet_store* kept_cells() const { return store_.kept() ? &store_ : nullptr; }

private:
    void row_started(int row) override;
    void cell(int col, const cell_value& value, std::size_t row_text_begin) override;
    void row_ended(int row) override;

    // Reads the part once for its used range, keeping its cells in `store` while they fit.
    static used_range first_pass(const zip_archive& archive, const std::string& part,
                                 const std::string& sheet, const shared_strings& strings,
                                 const cell_styles& styles, date_system dates, sheet_store& store);
    bool seek(int sheet_row);
    void restart();
    // Points `value`'s text or literal into the row buffer at `text_begin`, which may have
    // moved since the cell was put; npos leaves it as it is.
    void repoint(cell_value& value, std::size_t text_begin) const;

    const zip_archive& archive_;
    std::string part_;
    std::string sheet_;
    const shared_strings& strings_;
    const cell_styles& styles_;
    date_system dates_;
    sheet_store store_;
    used_range used_;
    std::size_t replay_cursor_ = 0;

    std::unique_ptr<sheet_cells> cells_;
    std::unique_ptr<xml_stream> stream_;
    int held_row_ = 0;      // the sheet row the buffers hold (0: none yet)
    int previous_row_ = 0;  // the row element before it: rows between the two hold nothing
    int target_row_ = 0;    // the row the stream runs to
    bool ended_ = false;
    row_slots row_;  // the row held, by used-range column
};

}  // namespace tabrovia::xlsx
