#pragma once
// Reads every piece of a part twice, by the fast scanner and by expat, and compares the
// events each gives: wherever the scanner reads a piece, expat must read it too and report
// the same elements, attributes and text. Shared by the scanner's tests and its fuzz target.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engines/xlsx/part_pieces.h"
#include "engines/xlsx/piece_scanner.h"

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

// Cuts the part `xml` at every start tag of `item` after its head (what the cutter does with
// pieces of one byte, without its threads, so that the fuzz target runs fast) and compares the
// two readings of each piece.
inline piece_comparison compare_piece_readings(std::string_view xml, std::string_view item,
                                               int item_depth) {
    piece_comparison result;
    event_log head(item_depth);
    piece_layout layout;
    std::size_t first = 0;
    try {
        piece_parser parser(head, item, true);
        parser.stop_at_item_from(0);
        if (!parser.feed(xml, true)) return result;
        layout.item = parser.item_name();
        layout.enclosing = parser.open_elements();
        first = static_cast<std::size_t>(parser.item_offset());
    } catch (const std::runtime_error&) {
        return result;
    }
    const std::string tag = '<' + layout.item;
    const auto next_cut = [&](std::size_t from) {
        for (std::size_t at = xml.find(tag, from); at != std::string_view::npos; at = xml.find(tag, at + 1))
            if (at + tag.size() < xml.size() &&
                std::string_view(" >/\t\n\r").find(xml[at + tag.size()]) != std::string_view::npos)
                return at;
        return std::string_view::npos;
    };
    for (std::size_t begin = first, index = 0; begin != std::string_view::npos; ++index) {
        const std::size_t end = next_cut(begin + 1);
        part_piece piece;
        piece.last = end == std::string_view::npos;
        // The piece and the next one's start tag, which the cutter keeps within 4 KiB.
        piece.bytes = std::string(xml.substr(begin, piece.last ? std::string_view::npos : end - begin + 4096));
        piece.length = piece.last ? piece.bytes.size() : end - begin;
        event_log scanned(item_depth), parsed(item_depth);
        bool sure = true;
        try {
            scan_piece(scanned, layout, piece);
        } catch (const scan_unsure&) {
            sure = false;
        }
        std::string expat_error;
        try {
            parse_piece(parsed, layout, piece);
        } catch (const std::runtime_error& e) {
            expat_error = e.what();
        }
        if (sure) {
            ++result.scanned;
            if (!expat_error.empty() || scanned.log() != parsed.log()) {
                result.difference = "piece " + std::to_string(index) + ": scanned" + scanned.log() +
                                    "\nexpat " + expat_error + parsed.log();
                return result;
            }
        } else {
            ++result.unsure;
        }
        begin = end;
    }
    return result;
}

}  // namespace tabrovia::xlsx
