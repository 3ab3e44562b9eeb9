#pragma once
// Reads every piece of a part twice, by the fast scanner and by expat, and compares the
// events each gives: wherever the scanner reads a piece, expat must read it too and report
// the same elements, attributes and text. Shared by the scanner's tests and its fuzz target.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engines/xlsx/part_pieces.h"
#include "engines/xlsx/piece_scanner.h"
#include "engines/xlsx/zip_archive.h"

namespace tabrovia::xlsx {

// Writes the events down; adjacent texts join, since expat splits text where it likes.
class event_log final : public piece_handler {
public:
    // Items lie directly inside the elements open `item_depth` deep.
    explicit event_log(int item_depth) : item_depth_(item_depth) {}

    void start(std::string_view name, const char** attributes) override {
        ++depth_;
        (log_ += "\n<") += name;
        for (; *attributes; attributes += 2) ((((log_ += ' ') += attributes[0]) += "=\"") += attributes[1]) += '"';
        log_ += '>';
    }
    void end(std::string_view name) override {
        --depth_;
        (log_ += "\n</") += name;
    }
    void text(std::string_view data) override {
        if (!log_.ends_with('\x01')) log_ += "\n\x02";
        else log_.pop_back();
        (log_ += data) += '\x01';
    }
    bool between_items() const override { return depth_ == item_depth_; }

    const std::string& log() const { return log_; }

private:
    int item_depth_;
    int depth_ = 0;
    std::string log_;
};

struct piece_comparison {
    std::size_t scanned = 0;  // pieces the scanner read
    std::size_t unsure = 0;   // pieces it left to expat
    std::string difference;   // empty when every scanned piece read as expat reads it
};

// Cuts `part` between its `item` elements (lying `item_depth` deep) at every item and compares
// the two readings of each piece.
inline piece_comparison compare_piece_readings(const zip_archive& archive, const std::string& part,
                                               std::string_view item, int item_depth) {
    piece_comparison result;
    part_cutter cutter(archive, part, UINT64_MAX, 1);
    event_log head(item_depth);
    try {
        if (cutter.read_head(head, item) != part_cutter::head_end::at_first_item) return result;
    } catch (const std::runtime_error&) {
        return result;
    }
    for (std::size_t index = 0;; ++index) {
        std::optional<part_piece> piece;
        try {
            piece = cutter.next();
        } catch (const std::runtime_error&) {
            return result;  // a damaged archive
        }
        if (!piece) return result;
        event_log scanned(item_depth), parsed(item_depth);
        bool sure = true;
        try {
            scan_piece(scanned, cutter.layout(), *piece);
        } catch (const scan_unsure&) {
            sure = false;
        }
        std::string expat_error;
        try {
            parse_piece(parsed, cutter.layout(), *piece);
        } catch (const std::runtime_error& e) {
            expat_error = e.what();
        }
        if (sure) {
            ++result.scanned;
            if (!expat_error.empty() || scanned.log() != parsed.log()) {
                result.difference = "piece " + std::to_string(index) + " of " + part + ": scanned" +
                                    scanned.log() + "\nexpat " + expat_error + parsed.log();
                return result;
            }
        } else {
            ++result.unsure;
        }
        if (piece->last) return result;
    }
}

}  // namespace tabrovia::xlsx
