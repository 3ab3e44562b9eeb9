/*
 * Serves a zip-packed spreadsheet through the general workbook interface. Construction opens the
 * archive and reads the sheet list; cell contents wait for activate(), which loads the shared
 * strings and styles on first use and then builds a reader for one worksheet. The cell, row,
 * layout and column queries go to that reader, so they throw a logic_error until a sheet has been
 * activated. Names, visibility and path need no active sheet.
 */
#include "xlsx_workbook.h"

#include <optional>
#include <stdexcept>

#include "../sheet_error.h"
#include "cell_styles.h"
#include "kept_rows.h"
#include "shared_strings.h"
#include "sheet_reader.h"
#include "workbook_part.h"
#include "zip_archive.h"

namespace tabrovia {

namespace {

using namespace xlsx;

class xlsx_workbook final : public workbook {
public:
    explicit xlsx_workbook(const std::string& path)
        : archive_(path), parts_(read_workbook_parts(archive_)) {}

    // The archive reads straight from file_ without copying it, so the bytes are moved into the
    // member first and must stay unchanged while the archive is open.
    xlsx_workbook(std::vector<std::uint8_t> file, const std::string& name)
        : file_(std::move(file)), archive_(file_, name), parts_(read_workbook_parts(archive_)) {}

    const std::vector<std::string>& worksheet_names() const override { return parts_.sheet_names; }

    void activate(int index) override {
        // Indexes count from 0 but the message counts from 1: index 3 of a three-sheet workbook is
        // reported as worksheet 4.
        if (index < 0 || static_cast<std::size_t>(index) >= parts_.sheet_parts.size())
            throw std::runtime_error("\"" + archive_.path() + "\" has no worksheet " +
                                     std::to_string(index + 1));
        // Dropped before anything below can throw: after a failed activation no sheet is active,
        // rather than the previous one still answering.
        sheet_.reset();
        const std::string& part = parts_.sheet_parts[static_cast<std::size_t>(index)];
        if (meter_) {
            // The total covers just what this activation will inflate. With a sheet of 900 bytes
            // and tables of 100 and 50, the first activation counts 1050, a later one of the same
            // sheet 900.
            std::uint64_t total = archive_.declared_size(part);
            if (!tables_loaded_)
                total += archive_.declared_size(parts_.shared_strings) +
                         archive_.declared_size(parts_.styles);
            meter_->done = 0;
            meter_->total = total;
        }
        // Listing the sheets needs neither table; they are read once, when a sheet is first
        // activated.
        if (!tables_loaded_) {
            strings_ = shared_strings(archive_, parts_.shared_strings);
            styles_ = cell_styles(archive_, parts_.styles);
            // Set only after both tables have loaded, so if either throws, the next activation
            // reads them again.
            tables_loaded_ = true;
        }
        // Must precede the call below, whose error handling looks up the sheet's part and name by
        // active_.
        active_ = index;
        named_by_sheet([&] {
            sheet_.emplace(archive_, part, parts_.sheet_names[static_cast<std::size_t>(index)],
                           strings_, styles_, parts_.dates);
        });
    }

    void set_read_meter(read_meter* meter) override {
        meter_ = meter;
        archive_.set_meter(meter);
    }

    used_range used() override { return active().used(); }

    cell_value cell(int row, int col) override {
        return named_by_sheet([&] { return active().cell(row, col); });
    }

    bool row_has_values(int row) override {
        return named_by_sheet([&] { return active().row_has_values(row); });
    }

    void row_values(int row, std::span<cell_value> values) override {
        named_by_sheet([&] { active().row_values(row, values); });
    }

    std::optional<column_facts> facts_of_column(int sheet_col, int below_row) override {
        return active().facts_of_column(sheet_col, below_row);
    }

    // Gives null when the active sheet's reader has no kept cells to offer.
    std::unique_ptr<workbook> second_reader() override {
        const sheet_store* kept = active().kept_cells();
        if (!kept) return nullptr;
        return std::make_unique<kept_rows>(*kept, active().used(), parts_.sheet_names, active_,
                                           archive_.path());
    }

    std::vector<sheet_visibility> worksheet_visibility() const override {
        return parts_.sheet_states;
    }
    const sheet_layout& layout() override { return active().layout(); }

    const std::string& path() const override { return archive_.path(); }

private:
    // A damaged part of the active worksheet is told by the sheet's name, as the user knows it,
    // not by the part's path alone.
    template <class Read>
    auto named_by_sheet(Read&& read) -> decltype(read()) {
        try {
            return read();
        } catch (const part_error& e) {
            const auto at = static_cast<std::size_t>(active_);
            // A fault in another part, such as the shared strings, passes through unchanged. The
            // zeros below stand for no particular cell.
            if (e.part != parts_.sheet_parts[at]) throw;
            throw sheet_error(archive_.path(), parts_.sheet_names[at], 0, 0,
                              "its part " + e.part + " " + e.fault);
        }
    }

    sheet_reader& active() {
        if (!sheet_) throw std::logic_error("no worksheet of \"" + archive_.path() + "\" is active");
        return *sheet_;
    }

    // Members are built in this order and destroyed in reverse: the bytes must exist before
    // archive_ opens them, and archive_ before parts_ is read from it.
    std::vector<std::uint8_t> file_;  // the archive's bytes, when it is read from memory
    zip_archive archive_;
    workbook_parts parts_;
    bool tables_loaded_ = false;
    int active_ = -1;
    shared_strings strings_;
    cell_styles styles_;
    std::optional<sheet_reader> sheet_;
    read_meter* meter_ = nullptr;
};

}  // namespace

std::unique_ptr<workbook> open_xlsx_workbook(const std::string& path) {
    return std::make_unique<xlsx_workbook>(path);
}

std::unique_ptr<workbook> open_xlsx_workbook(std::vector<std::uint8_t> file,
                                             const std::string& name) {
    return std::make_unique<xlsx_workbook>(std::move(file), name);
}

}  // namespace tabrovia
