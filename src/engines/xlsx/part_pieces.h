#pragma once
// Reading a large part in pieces, side by side. Parsing is most of a workbook's reading time
// and expat parses on one core, so the part's bytes are cut into pieces between its items
// (see piece_parser), the pieces are parsed on threads of their own, and their results are
// gathered in the part's order. A cut is only kept where it is shown to lie between two
// items; whoever reads in pieces falls back to one plain stream over the part when a cut
// can't be shown or anything fails, so that the result, and every error message, is that of
// the plain reading.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "../huge_pages.h"
#include "inflate_ahead.h"
#include "piece_parser.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

inline constexpr std::size_t max_pieces_at_once = 4;

// One piece: its bytes, then the start of the next piece for the parse to run on into.
struct part_piece {
    huge_page_string bytes;
    std::size_t length = 0;  // the piece's own bytes
    bool last = false;       // the piece runs to the part's end
    std::size_t offset = 0;  // the bytes of the pieces before it
};

// What every piece of a part shares: the item element's name as the part writes it, and the
// elements open where the items are.
struct piece_layout {
    std::string item;
    std::vector<std::string> enclosing;
};

class part_cutter {
public:
    // Pieces hold at least `piece_size` bytes.
    part_cutter(const zip_archive& archive, const std::string& part, std::uint64_t max_size,
                std::size_t piece_size);

    enum class head_end { at_first_item, whole_part, cannot_cut };

    // Parses the part with `decoder`, as the plain reading would, up to its first item
    // (`item`: the items' local name): everything from there on goes into the pieces. A part
    // without items is parsed to its end here.
    head_end read_head(piece_handler& decoder, std::string_view item);

    const piece_layout& layout() const { return layout_; }
    // The part's inflated size as the archive declares it.
    std::uint64_t part_size() const { return source_.declared_size(); }

    // The next piece, after the head; none when no cut is found within the largest piece.
    std::optional<part_piece> next();
    // Takes back the bytes of a piece that was read, to fill again: fresh memory costs a page
    // fault every few kilobytes, more than the inflating that fills it. They go back to the
    // archive, for this part's next pieces or a later part's.
    void recycle(huge_page_string&& bytes);

private:
    void pull();

    const zip_archive& archive_;
    inflate_ahead source_;
    std::size_t piece_size_;
    huge_page_string pending_;  // the part's bytes from the next piece's start on
    std::size_t cut_ = 0;       // the bytes of the pieces handed out
    bool ended_ = false;
    piece_layout layout_;
    std::string item_tag_;  // "<" and the item's name
};

// Parses `piece` with `decoder`, which has seen none of the part: opens the enclosing
// elements, then parses the bytes with expat. Throws std::runtime_error when they don't parse,
// or the piece does not end right before the next item.
void parse_piece(piece_handler& decoder, const piece_layout& layout, const part_piece& piece);

// How a piece is read: by the fast scanner (piece_scanner.h) or by expat.
enum class piece_reading { scanned, by_expat };

// What `read(piece, how)` gives, reading the piece into a result of its own: scanned first,
// and when the scanner is unsure of the piece or anything fails, by expat from the piece's
// start, which decides and tells the fault as the reading in pieces always has.
template <class Read>
auto read_piece(const part_piece& piece, Read& read) {
    try {
        return read(piece, piece_reading::scanned);
    } catch (const std::exception&) {
        return read(piece, piece_reading::by_expat);
    }
}

// The results of pieces already gathered, emptied, for the next pieces to fill: their memory
// is in place, where fresh memory costs a page fault every few kilobytes, and a part of any
// size takes no more of it than the pieces read at once.
template <class Result>
class spare_results {
public:
    // A spare result, or none yet.
    std::optional<Result> take() {
        const std::lock_guard lock(mutex_);
        if (spare_.empty()) return std::nullopt;
        std::optional<Result> result(std::move(spare_.back()));
        spare_.pop_back();
        return result;
    }
    void give(Result&& result) {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(result));
    }

private:
    std::mutex mutex_;
    std::vector<Result> spare_;
};

// Parses the pieces that `cutter` gives (after its head) side by side: `parse(piece)` on
// threads of their own, its results handed to `gather(result)` in the part's order on the
// calling thread. False when no cut could be found or `gather` refused a result; throws what
// `parse` threw.
template <class Parse, class Gather>
bool parse_in_pieces(part_cutter& cutter, Parse parse, Gather gather) {
    using result = std::invoke_result_t<Parse&, const part_piece&>;
    struct parsed {
        result r;
        huge_page_string bytes;
    };
    // A few pieces at a time: what they hold stays small beside the part's cells. Two more
    // than the cores, so that none stands idle while a piece that parses slowly holds up the
    // gathering, which takes the pieces in order.
    const std::size_t parallel =
        std::clamp<std::size_t>(std::thread::hardware_concurrency() + 2, 2, max_pieces_at_once);
    // Destroyed first on the way out: waits for the pieces still being parsed.
    std::deque<std::future<parsed>> running;
    const auto gather_first = [&] {
        parsed p = running.front().get();
        running.pop_front();
        cutter.recycle(std::move(p.bytes));
        return gather(std::move(p.r));
    };
    for (bool last = false; !last;) {
        std::optional<part_piece> piece = cutter.next();
        if (!piece) return false;
        last = piece->last;
        running.push_back(std::async(std::launch::async, [parse, p = std::move(*piece)]() mutable {
            result r = parse(p);
            return parsed{std::move(r), std::move(p.bytes)};
        }));
        if (running.size() >= parallel && !gather_first()) return false;
    }
    while (!running.empty())
        if (!gather_first()) return false;
    return true;
}

}  // namespace tabrovia::xlsx
