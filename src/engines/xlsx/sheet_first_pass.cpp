#include "sheet_first_pass.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "inflate_ahead.h"
#include "part_limits.h"
#include "sheet_cells.h"
#include "sheet_piece_parser.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

// A piece is cut only where the next row's start tag lies wholly in this many bytes after
// the cut, so that the parse of the piece can run on into it.
constexpr std::size_t run_on = 4096;
// Pieces never grow past this, nor the part's head before its first row: a part without
// rows to cut at is read in one stream.
constexpr std::size_t max_piece = std::size_t{64} << 20;

struct piece_context {
    const shared_strings& strings;
    const cell_styles& styles;
    date_system dates;
    std::vector<std::string> enclosing;  // the elements open at every cut
};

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

// Parses one piece: `bytes` holds the piece's `length` bytes and then the start of the next
// piece, or, for the last piece, the rest of the part.
piece_result parse_piece(const piece_context& context, const std::string& bytes,
                         std::size_t length, bool last) {
    piece_result result{sheet_store(context.strings, context.dates)};
    piece_sink sink(result);
    sheet_cells cells(context.strings, context.styles, context.dates, sink);
    cells.start_mid_sheet();
    sheet_piece_parser parser(cells, false);
    parser.enclose(context.enclosing);
    if (!cells.between_rows()) throw std::runtime_error("the piece does not begin between two rows");
    if (last) {
        parser.feed(bytes, true);
    } else {
        parser.stop_at_row_from(length);
        if (!parser.feed(bytes, false) || parser.row_offset() != length ||
            !parser.row_at_enclosing_depth())
            throw std::runtime_error("the piece does not end between two rows");
    }
    return result;
}

// Where the first start tag `<NAME` at or after `from` begins in `text`, when the name is
// followed by a character that may end it within `text`; npos when there is none.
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

class piece_reader {
public:
    piece_reader(const zip_archive& archive, const std::string& part, piece_context& context,
                 sheet_store& store, std::size_t piece_size)
        : source_(archive, part, part_limits::sheet), context_(context), store_(store),
          piece_size_(piece_size),
          parallel_(std::max<std::size_t>(2, std::thread::hardware_concurrency())) {}

    // None when the part can't be cut after all; the store then holds a part of the cells.
    std::optional<first_pass_kind> read() {
        if (!read_head()) return std::nullopt;
        if (head_was_all_) return first_pass_kind::in_one_stream;
        for (;;) {
            const std::optional<std::size_t> cut = next_cut();
            if (!cut) return std::nullopt;
            if (*cut == std::string::npos) {
                start_piece(std::move(pending_), pending_.size(), true);
                break;
            }
            std::string next;
            next.reserve(piece_size_ + (std::size_t{1} << 20));
            next.assign(pending_, *cut);
            pending_.resize(std::min(*cut + run_on, pending_.size()));
            start_piece(std::move(pending_), *cut, false);
            pending_ = std::move(next);
            if (running_.size() >= parallel_ && !gather_first()) return std::nullopt;
        }
        while (!running_.empty())
            if (!gather_first()) return std::nullopt;
        return first_pass_kind::in_pieces;
    }

private:
    void start_piece(std::string&& bytes, std::size_t length, bool last) {
        running_.push_back(std::async(std::launch::async, parse_piece, std::cref(context_),
                                      std::move(bytes), length, last));
    }

    void pull() {
        const std::string_view chunk = source_.next();
        if (chunk.empty()) ended_ = true;
        pending_.append(chunk);
    }

    // Parses the part up to its first row as the plain reading does (into the store), and
    // keeps the bytes from that row on. A part without rows is read whole here.
    bool read_head() {
        sheet_cells cells(context_.strings, context_.styles, context_.dates, store_);
        sheet_piece_parser head(cells, true);
        head.stop_at_row_from(0);
        std::size_t fed = 0;
        for (;;) {
            if (fed < pending_.size()) {
                if (head.feed(std::string_view(pending_).substr(fed), false)) break;
                fed = pending_.size();
                if (fed > max_piece) return false;
            } else if (ended_) {
                head.feed({}, true);
                head_was_all_ = true;
                return true;
            } else {
                pull();
            }
        }
        row_tag_ = '<' + head.row_name();
        context_.enclosing = head.open_elements();
        pending_.erase(0, static_cast<std::size_t>(head.row_offset()));
        // A part in another encoding than UTF-8 shows no row tag here.
        return std::string_view(pending_).starts_with(row_tag_);
    }

    // Where the piece in pending_ ends: a row tag at least piece_size_ bytes in with room to
    // run on after it; npos when the rest of the part is the last piece; none when no cut is
    // found within the largest piece.
    std::optional<std::size_t> next_cut() {
        std::size_t searched = piece_size_;
        for (;;) {
            const std::size_t end = ended_ ? pending_.size()
                                           : (pending_.size() > run_on ? pending_.size() - run_on : 0);
            if (end > searched) {
                const std::size_t at =
                    find_start_tag(std::string_view(pending_).substr(0, end + row_tag_.size()),
                                   row_tag_, searched);
                if (at != std::string_view::npos && at < end) return at;
                searched = end;
            }
            if (ended_) return std::string::npos;
            if (pending_.size() > max_piece) return std::nullopt;
            pull();
        }
    }

    // Adds the cells of the oldest running piece to the store; false when its rows do not
    // follow those before it.
    bool gather_first() {
        piece_result piece = running_.front().get();
        running_.pop_front();
        if (piece.first_row != 0) {
            if (piece.first_row <= last_row_) return false;
            last_row_ = piece.last_row;
        }
        store_.append(std::move(piece.store));
        return true;
    }

    inflate_ahead source_;
    piece_context& context_;
    sheet_store& store_;
    std::size_t piece_size_;
    std::size_t parallel_;
    std::string pending_;  // the part's bytes from the current piece's start on
    bool ended_ = false;
    bool head_was_all_ = false;  // the part has no rows
    std::string row_tag_;
    int last_row_ = 0;
    // Declared last: destroying the reader waits for the pieces still being parsed.
    std::deque<std::future<piece_result>> running_;
};

}  // namespace

first_pass_kind read_first_pass(const zip_archive& archive, const std::string& part,
                                const shared_strings& strings, const cell_styles& styles,
                                date_system dates, sheet_store& store, std::size_t piece_size) {
    piece_context context{strings, styles, dates, {}};
    try {
        if (const auto kind = piece_reader(archive, part, context, store, piece_size).read())
            return *kind;
    } catch (const std::exception&) {
        // The plain reading below finds the fault again and tells it as it should.
    }
    store = sheet_store(strings, dates);
    sheet_cells decoder(strings, styles, dates, store);
    xml_stream(archive, part, part_limits::sheet, decoder).run_to_end();
    return first_pass_kind::in_one_stream;
}

}  // namespace tabrovia::xlsx
