#include "shared_strings.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "part_limits.h"
#include "part_pieces.h"
#include "piece_scanner.h"
#include "string_item.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

// Where one reading writes the characters of its items: from `begin` on, up to `end`.
class chars_window {
public:
    chars_window(char* begin, char* end) : begin_(begin), at_(begin), end_(end) {}

    void append(std::string_view s) {
        if (s.size() > static_cast<std::size_t>(end_ - at_)) overflow();
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    void push_back(char c) {
        if (at_ == end_) overflow();
        *at_++ = c;
    }
    std::size_t size() const { return static_cast<std::size_t>(at_ - begin_); }

private:
    // Decoded text is never longer than its XML, so this is never reached.
    [[noreturn]] static void overflow() {
        throw std::runtime_error("the shared strings' texts run past their XML");
    }

    char* begin_;
    char* at_;
    char* end_;
};

// The items (<si>) directly inside the table's root element: their characters into a window,
// their ends, from the window's start, into `ends`.
class shared_strings_handler final : public piece_handler {
public:
    shared_strings_handler(chars_window& chars, huge_page_vector<std::uint32_t>& ends)
        : chars_(chars), ends_(ends) {}

    void start(std::string_view name, const char**) override {
        ++depth_;
        if (depth_ == 2 && name == "si") item_.clear();
        else if (depth_ > 2) item_.start(name);
    }
    void end(std::string_view name) override {
        if (depth_ == 2 && name == "si") {
            item_.append_to(chars_);
            ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
        } else if (depth_ > 2) {
            item_.end(name);
        }
        --depth_;
    }
    void text(std::string_view data) override {
        if (depth_ > 2) item_.text(data);
    }
    bool between_items() const override { return depth_ == 1; }

private:
    chars_window& chars_;
    huge_page_vector<std::uint32_t>& ends_;
    string_item item_;
    int depth_ = 0;
};

// What a piece read: how many characters it wrote where its XML starts, and where each item
// ends among them.
struct table_piece {
    std::size_t offset = 0;
    std::size_t size = 0;
    huge_page_vector<std::uint32_t> ends;
};

}  // namespace

bool shared_strings::read_in_pieces(const zip_archive& archive, const std::string& part,
                                    std::size_t piece_size) {
    part_cutter cutter(archive, part, part_limits::shared_strings, piece_size);
    char* const chars = chars_.get();
    const std::size_t capacity = chars_.get_deleter().capacity;
    chars_window head_chars(chars, chars + capacity);
    shared_strings_handler head(head_chars, ends_);
    switch (cutter.read_head(head, "si")) {
    case part_cutter::head_end::whole_part: size_ = head_chars.size(); return true;
    case part_cutter::head_end::cannot_cut: return false;
    case part_cutter::head_end::at_first_item: break;
    }
    // Before its first item the head wrote nothing: the pieces' XML starts the buffer.
    const piece_layout& layout = cutter.layout();
    spare_results<huge_page_vector<std::uint32_t>> spare_ends;
    const auto read = [&](const part_piece& piece, piece_reading how) {
        table_piece result{piece.offset, 0, spare_ends.take().value_or(huge_page_vector<std::uint32_t>{})};
        if (piece.offset > capacity || piece.length > capacity - piece.offset)
            throw std::runtime_error("the shared strings run past their declared size");
        chars_window window(chars + piece.offset, chars + piece.offset + piece.length);
        shared_strings_handler handler(window, result.ends);
        if (how == piece_reading::scanned) scan_piece(handler, layout, piece);
        else parse_piece(handler, layout, piece);
        result.size = window.size();
        return result;
    };
    const auto parse = [&](const part_piece& piece) { return read_piece(piece, read); };
    // The items of the pieces gathered lie before the XML of the pieces still being read:
    // moving them down never touches a window being written.
    const auto gather = [&](table_piece&& piece) {
        std::memmove(chars + size_, chars + piece.offset, piece.size);
        // The part's cap keeps the characters of all pieces below 4 GiB.
        const auto base = static_cast<std::uint32_t>(size_);
        for (const std::uint32_t end : piece.ends) ends_.push_back(base + end);
        size_ += piece.size;
        piece.ends.clear();
        spare_ends.give(std::move(piece.ends));
        return true;
    };
    return parse_in_pieces(cutter, parse, gather);
}

shared_strings::shared_strings(const zip_archive& archive, const std::string& part,
                               std::size_t piece_size) {
    if (part.empty()) return;
    // Room for as many characters as the part claims XML bytes, which no text outgrows; a
    // claim past the part's cap is refused when the part is opened.
    const std::size_t capacity = static_cast<std::size_t>(
        std::min(archive.declared_size(part), part_limits::shared_strings));
    chars_ = {huge_page_allocator<char>().allocate(std::max<std::size_t>(capacity, 1)),
              release{std::max<std::size_t>(capacity, 1)}};
    // Room for the items' ends as tables write them, in 16 bytes of XML or more ("<si><t>a</t>
    // </si>"), so that a large table's grow by no copy into fresh memory; a table of shorter
    // items grows them further.
    ends_.reserve(capacity / 16);
    bool read = false;
    try {
        read = read_in_pieces(archive, part, piece_size);
    } catch (const std::exception&) {
        // The plain reading below finds the fault again and tells it as it should.
    }
    if (!read) {
        size_ = 0;
        ends_.clear();
        chars_window window(chars_.get(), chars_.get() + capacity);
        shared_strings_handler handler(window, ends_);
        xml_stream(archive, part, part_limits::shared_strings, handler).run_to_end();
        size_ = window.size();
    }
}

}  // namespace tabrovia::xlsx
