#include "shared_strings.h"

#include <exception>

#include "part_limits.h"
#include "part_pieces.h"
#include "piece_scanner.h"
#include "string_item.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

// The items (<si>) directly inside the table's root element.
class shared_strings_handler final : public piece_handler {
public:
    shared_strings_handler(huge_page_string& chars, huge_page_vector<std::uint32_t>& ends)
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
    huge_page_string& chars_;
    huge_page_vector<std::uint32_t>& ends_;
    string_item item_;
    int depth_ = 0;
};

struct table_piece {
    huge_page_string chars;
    huge_page_vector<std::uint32_t> ends;
};

}  // namespace

bool shared_strings::read_in_pieces(const zip_archive& archive, const std::string& part,
                                    std::size_t piece_size) {
    part_cutter cutter(archive, part, part_limits::shared_strings, piece_size);
    shared_strings_handler head(chars_, ends_);
    switch (cutter.read_head(head, "si")) {
    case part_cutter::head_end::whole_part: return true;
    case part_cutter::head_end::cannot_cut: return false;
    case part_cutter::head_end::at_first_item: break;
    }
    const piece_layout& layout = cutter.layout();
    // The texts are never longer than the part's XML; memory is only taken as they fill it.
    chars_.reserve(static_cast<std::size_t>(cutter.part_size()));
    spare_results<table_piece> spares;
    const auto read = [&](const part_piece& piece, piece_reading how) {
        table_piece result = spares.take().value_or(table_piece{});
        // A piece's texts are never longer than its XML: room for them at once, on huge
        // pages, rather than growing by copies into fresh memory.
        result.chars.reserve(piece.bytes.size());
        shared_strings_handler handler(result.chars, result.ends);
        if (how == piece_reading::scanned) scan_piece(handler, layout, piece);
        else parse_piece(handler, layout, piece);
        return result;
    };
    const auto parse = [&](const part_piece& piece) { return read_piece(piece, read); };
    const auto gather = [&](table_piece&& piece) {
        // The part's cap keeps the characters of all pieces below 4 GiB.
        const auto base = static_cast<std::uint32_t>(chars_.size());
        chars_ += piece.chars;
        for (const std::uint32_t end : piece.ends) ends_.push_back(base + end);
        piece.chars.clear();
        piece.ends.clear();
        spares.give(std::move(piece));
        return true;
    };
    return parse_in_pieces(cutter, parse, gather);
}

shared_strings::shared_strings(const zip_archive& archive, const std::string& part,
                               std::size_t piece_size) {
    if (part.empty()) return;
    bool read = false;
    try {
        read = read_in_pieces(archive, part, piece_size);
    } catch (const std::exception&) {
        // The plain reading below finds the fault again and tells it as it should.
    }
    if (!read) {
        chars_.clear();
        ends_.clear();
        shared_strings_handler handler(chars_, ends_);
        xml_stream(archive, part, part_limits::shared_strings, handler).run_to_end();
        chars_.shrink_to_fit();
    }
    ends_.shrink_to_fit();
}

}  // namespace tabrovia::xlsx
