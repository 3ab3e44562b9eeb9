#include "part_pieces.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tabrovia::xlsx {

namespace {

// A piece is cut only where the next item's start tag lies wholly in this many bytes after
// the cut, so that the parse of the piece can run on into it.
constexpr std::size_t run_on = 4096;
// Room in a piece's buffer beyond its least size: the inflated chunk that runs past the cut
// (256 KiB at most) and the start of the next piece.
constexpr std::size_t piece_slack = std::size_t{512} << 10;
// Pieces never grow past this, nor the part's head before its first item: a part without
// items to cut at is read in one stream.
constexpr std::size_t max_piece = std::size_t{64} << 20;
// Every piece parses the enclosing elements' tags again: a part whose items lie deeper or
// under longer names than any workbook's is read in one stream.
constexpr std::size_t max_enclosing_bytes = 1024;

// Where the first start tag `tag` ("<" and a name) at or after `from` begins in `text`, when
// the name is followed by a character that may end it; npos when there is none.
std::size_t find_start_tag(std::string_view text, std::string_view tag, std::size_t from) {
    for (std::size_t at = text.find(tag, from); at != std::string_view::npos;
         at = text.find(tag, at + 1)) {
        if (at + tag.size() >= text.size()) return std::string_view::npos;
        const char next = text[at + tag.size()];
        if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' ||
            next == '\r')
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

part_cutter::part_cutter(const zip_archive& archive, const std::string& part,
                         std::uint64_t max_size, std::size_t piece_size)
    : archive_(archive), source_(archive, part, max_size), piece_size_(piece_size),
      pending_(archive.take_piece_buffer()) {
    // Room for a piece at once, or for the whole of a smaller part.
    pending_.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(source_.declared_size() + 1, piece_size_ + piece_slack)));
}

void part_cutter::pull() {
    const std::string_view chunk = source_.next();
    if (chunk.empty()) ended_ = true;
    pending_.append(chunk);
}

part_cutter::head_end part_cutter::read_head(piece_handler& decoder, std::string_view item) {
    piece_parser head(decoder, item, true);
    head.stop_at_item_from(0);
    std::size_t fed = 0;
    for (;;) {
        if (fed < pending_.size()) {
            if (head.feed(std::string_view(pending_).substr(fed), false)) break;
            fed = pending_.size();
            if (fed > max_piece) return head_end::cannot_cut;
        } else if (ended_) {
            head.feed({}, true);
            return head_end::whole_part;
        } else {
            pull();
        }
    }
    layout_.item = head.item_name();
    layout_.enclosing = head.open_elements();
    std::size_t enclosing_bytes = 0;
    for (const std::string& name : layout_.enclosing) enclosing_bytes += name.size() + 2;
    if (enclosing_bytes > max_enclosing_bytes) return head_end::cannot_cut;
    item_tag_ = '<' + layout_.item;
    pending_.erase(0, static_cast<std::size_t>(head.item_offset()));
    // A part in another encoding than UTF-8 shows no item tag here.
    return std::string_view(pending_).starts_with(item_tag_) ? head_end::at_first_item
                                                             : head_end::cannot_cut;
}

std::optional<part_piece> part_cutter::next() {
    std::size_t searched = piece_size_;
    for (;;) {
        const std::size_t end =
            ended_ ? pending_.size() : (pending_.size() > run_on ? pending_.size() - run_on : 0);
        if (end > searched) {
            const std::size_t at = find_start_tag(
                std::string_view(pending_).substr(0, end + item_tag_.size()), item_tag_, searched);
            if (at != std::string_view::npos && at < end) {
                part_piece piece{std::move(pending_), at, false, cut_};
                cut_ += at;
                pending_ = archive_.take_piece_buffer();
                pending_.reserve(piece_size_ + piece_slack);
                pending_.assign(piece.bytes, at);
                piece.bytes.resize(std::min(at + run_on, piece.bytes.size()));
                return piece;
            }
            searched = end;
        }
        if (ended_) {
            const std::size_t length = pending_.size();
            part_piece piece{std::move(pending_), length, true, cut_};
            cut_ += length;
            return piece;
        }
        if (pending_.size() > max_piece) return std::nullopt;
        pull();
    }
}

void part_cutter::recycle(huge_page_string&& bytes) {
    archive_.give_piece_buffer(std::move(bytes));
}

void parse_piece(piece_handler& decoder, const piece_layout& layout, const part_piece& piece) {
    piece_parser parser(decoder, xml_local_name(layout.item.c_str()), false);
    parser.enclose(layout.enclosing);
    if (!decoder.between_items())
        throw std::runtime_error("the piece does not begin between two items");
    if (piece.last) {
        parser.feed(piece.bytes, true);
        return;
    }
    parser.stop_at_item_from(piece.length);
    if (!parser.feed(piece.bytes, false) || parser.item_offset() != piece.length ||
        !parser.item_at_enclosing_depth())
        throw std::runtime_error("the piece does not end between two items");
}

}  // namespace tabrovia::xlsx
