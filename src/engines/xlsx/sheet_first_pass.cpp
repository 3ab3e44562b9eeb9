#include "sheet_first_pass.h"

#include <exception>
#include <optional>

#include "part_limits.h"
#include "part_pieces.h"
#include "piece_scanner.h"
#include "sheet_cells.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

struct piece_result {
    sheet_store store;
    int first_row = 0;  // the first and last row elements of the piece, 0 when none
    int last_row = 0;
};

// Passes the cells on to the piece's store and notes which rows the piece holds.
class piece_sink final : public cell_sink {
public:
    explicit piece_sink(piece_result& result) : result_(result) {}

    void row_started(int row) override {
        if (result_.first_row == 0) result_.first_row = row;
        result_.last_row = row;
        result_.store.row_started(row);
    }
    void cell(int col, const cell_value& value, std::size_t row_text_begin) override {
        result_.store.cell(col, value, row_text_begin);
    }
    void row_ended(int row) override { result_.store.row_ended(row); }

private:
    piece_result& result_;
};

// A store for a piece of `xml_bytes` bytes of XML, a spare one where there is one, with room
// for its cells as sheets usually write them, in 32 bytes a cell or more: room for the densest
// XML would be mostly left empty in every piece's store, and a denser piece only grows its
// store once.
sheet_store piece_store(spare_results<sheet_store>& spares, const shared_strings& strings,
                        date_system dates, std::size_t xml_bytes) {
    sheet_store store = spares.take().value_or(sheet_store(strings, dates));
    store.expect_xml(xml_bytes / 2);
    return store;
}

// None when the part can't be cut after all; the store then holds a part of the cells.
std::optional<first_pass_kind> read_in_pieces(const zip_archive& archive,
                                              const std::string& part,
                                              const shared_strings& strings,
                                              const cell_styles& styles, date_system dates,
                                              sheet_store& store, std::size_t piece_size) {
    part_cutter cutter(archive, part, part_limits::sheet, piece_size);
    sheet_cells head(strings, styles, dates, store);
    head.note_layout(store.layout);
    switch (cutter.read_head(head, "row")) {
    case part_cutter::head_end::whole_part: return first_pass_kind::in_one_stream;
    case part_cutter::head_end::cannot_cut: return std::nullopt;
    case part_cutter::head_end::at_first_item: break;
    }
    const piece_layout& layout = cutter.layout();
    store.expect_xml(static_cast<std::size_t>(cutter.part_size()));
    spare_results<sheet_store> spares;
    const auto read = [&](const part_piece& piece, piece_reading how) {
        piece_result result{piece_store(spares, strings, dates, piece.bytes.size())};
        piece_sink sink(result);
        sheet_cells cells(strings, styles, dates, sink);
        cells.note_layout(result.store.layout);
        cells.start_mid_sheet();
        if (how == piece_reading::scanned) scan_piece(cells, layout, piece);
        else parse_piece(cells, layout, piece);
        return result;
    };
    const auto parse = [&](const part_piece& piece) { return read_piece(piece, read); };
    // Rows must ascend across the cuts as they do within a piece.
    int last_row = 0;
    const auto gather = [&](piece_result&& piece) {
        if (piece.first_row != 0) {
            if (piece.first_row <= last_row) return false;
            last_row = piece.last_row;
        }
        store.append(piece.store);
        spares.give(std::move(piece.store));
        return true;
    };
    if (!parse_in_pieces(cutter, parse, gather)) return std::nullopt;
    return first_pass_kind::in_pieces;
}

}  // namespace

first_pass_kind read_first_pass(const zip_archive& archive, const std::string& part,
                                const std::string& sheet, const shared_strings& strings, const cell_styles& styles,
                                date_system dates, sheet_store& store, std::size_t piece_size) {
    try {
        if (const auto kind = read_in_pieces(archive, part, strings, styles, dates, store, piece_size))
            return *kind;
    } catch (const std::exception&) {
        // The plain reading below finds the fault again and tells it as it should.
    }
    store = sheet_store(strings, dates);
    sheet_cells decoder(strings, styles, dates, store);
    decoder.note_layout(store.layout);
    xml_stream(archive, part, part_limits::sheet, decoder, sheet).run_to_end();
    return first_pass_kind::in_one_stream;
}

}  // namespace tabrovia::xlsx
