/*
 * Opens an .xls workbook and serves its worksheets through the workbook interface. Construction
 * reads the globals from the stream, and activate() then decodes one worksheet into sheet_, which
 * the used range, cells, facts, layout and second readers all draw on. These calls therefore need
 * a successful activate() first and throw std::logic_error without one. Errors from the record
 * readers are rethrown with the path or name in front, or as a sheet_error naming the worksheet.
 */
#include "xls_workbook.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "../sheet_error.h"
#include "biff_records.h"
#include "ole2_container.h"
#include "sheet_cells.h"
#include "sheet_records.h"
#include "workbook_globals.h"

namespace tabrovia {
namespace {

using namespace xls;

// The cell at (row, col) counted from the used range's top-left cell of `sheet`.
cell_value cell_of(const sheet_cells& sheet, int row, int col, std::size_t& cursor) {
    const used_range used = sheet.used();
    if (row < 1 || col < 1 || row > used.rows || col > used.cols) return {};
    // Both first_row and row count from 1 while at() counts from 0, hence the 2: with a used range
    // starting at sheet row 3, row 1 gives 3 - 2 + 1 = 2, the third sheet row. The check above
    // keeps positions outside the range, which yield an empty value, from wrapping round in the
    // unsigned casts.
    return sheet.at(static_cast<std::uint32_t>(used.first_row - 2 + row),
                    static_cast<std::uint32_t>(used.first_col - 2 + col), cursor);
}

// A second reader of a sheet's decoded cells, with a place of its own.
class cells_reader final : public workbook {
public:
    cells_reader(const sheet_cells& sheet, const std::vector<std::string>& names, int index,
                 std::string path)
        : sheet_(sheet), names_(names), index_(index), path_(std::move(path)) {}

    const std::vector<std::string>& worksheet_names() const override { return names_; }
    void activate(int index) override {
        if (index != index_)
            throw std::logic_error("\"" + path_ + "\": a second reader reads one worksheet only");
    }
    used_range used() override { return sheet_.used(); }
    cell_value cell(int row, int col) override { return cell_of(sheet_, row, col, cursor_); }
    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return sheet_.facts_of_column(sheet_col, below_row);
    }
    const std::string& path() const override { return path_; }

private:
    // Refers to the cells held by the xls_workbook that made this reader, so that workbook must
    // outlive it and must not activate another worksheet meanwhile.
    const sheet_cells& sheet_;
    const std::vector<std::string>& names_;
    int index_;
    std::string path_;
    std::size_t cursor_ = 0;
};

// The whole workbook stream stays in memory; the active sheet's cells are decoded from it on
// activation into a compact table that the reads then walk.
class xls_workbook final : public workbook {
public:
    xls_workbook(std::string path, stream_bytes stream)
        : path_(std::move(path)), stream_(std::move(stream)) {
        try {
            globals_ = read_workbook_globals(stream_);
        } catch (const biff_error& e) {
            throw std::runtime_error("\"" + path_ + "\": " + e.what());
        }
    }

    const std::vector<std::string>& worksheet_names() const override {
        return globals_.worksheet_names;
    }

    void activate(int index) override {
        // The index counts from 0, but the message names the worksheet counting from 1.
        if (index < 0 || static_cast<std::size_t>(index) >= globals_.worksheet_names.size()) {
            throw std::out_of_range("\"" + path_ + "\" has no worksheet " +
                                    std::to_string(index + 1));
        }
        if (index == active_) return;
        // Cleared before decoding, so that after a failure the same index is decoded again instead
        // of taking the early return above.
        active_ = -1;
        cursor_ = 0;
        // Replaces the previous worksheet's cells, which ends the life of whatever still refers to
        // them: second readers and references from layout().
        sheet_.emplace(globals_.shared_strings, globals_.dates);
        const auto at = static_cast<std::size_t>(index);
        try {
            // A biff_cell_error carries the cell's position, counted from 1, into the sheet_error;
            // other failures have no cell and pass 0, 0. Either way sheet_ is emptied, so no
            // half-read worksheet can be read.
            read_sheet_cells(stream_, globals_.worksheet_offsets[at], globals_, *sheet_);
        } catch (const biff_cell_error& e) {
            sheet_.reset();
            throw sheet_error(path_, globals_.worksheet_names[at], e.row, e.col, e.what());
        } catch (const biff_error& e) {
            sheet_.reset();
            throw sheet_error(path_, globals_.worksheet_names[at], 0, 0, e.what());
        }
        active_ = index;
    }

    used_range used() override { return active_sheet().used(); }

    cell_value cell(int row, int col) override { return cell_of(active_sheet(), row, col, cursor_); }

    std::unique_ptr<workbook> second_reader() override {
        return std::make_unique<cells_reader>(active_sheet(), globals_.worksheet_names, active_,
                                              path_);
    }

    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return active_sheet().facts_of_column(sheet_col, below_row);
    }

    std::vector<sheet_visibility> worksheet_visibility() const override {
        return globals_.worksheet_states;
    }
    const sheet_layout& layout() override { return active_sheet().layout; }

    const std::string& path() const override { return path_; }

private:
    sheet_cells& active_sheet() {
        if (!sheet_) throw std::logic_error("\"" + path_ + "\": no worksheet is active");
        return *sheet_;
    }

    std::string path_;
    stream_bytes stream_;
    workbook_globals globals_;
    // Keeps a pointer to the shared strings in globals_, so it is declared after globals_ and
    // destroyed before it.
    std::optional<sheet_cells> sheet_;
    int active_ = -1;
    std::size_t cursor_ = 0;  // where the last read stopped in the active sheet's row index
};

template <typename Source>
std::unique_ptr<workbook> open(const Source& source, const std::string& name) {
    stream_bytes stream;
    try {
        stream = read_workbook_stream(source);
    } catch (const biff_error& e) {
        throw std::runtime_error("\"" + name + "\": " + e.what());
    }
    return std::make_unique<xls_workbook>(name, std::move(stream));
}

}  // namespace

std::unique_ptr<workbook> open_xls_workbook(const std::string& path) { return open(path, path); }

std::unique_ptr<workbook> open_xls_workbook(std::span<const std::uint8_t> file,
                                            const std::string& name) {
    return open(file, name);
}

}  // namespace tabrovia
