#pragma once
// Parses one piece of a part on its own, so that the pieces of a large part can be parsed
// side by side. Parts are cut between their items (the rows of a worksheet's data, the
// items of the shared-string table). A piece that begins between two items is parsed with
// the elements that enclose it opened first, as the part opened them; its decoder then gets
// the very events that reading the whole part gives for those bytes. Where a piece ends is
// checked the same way: the parse runs on into the next piece until an element starts, which
// must be the next item, at the piece's end, between items and at the depth the piece began
// at.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xml_paced_feed.h"
#include "xml_stream.h"

struct XML_ParserStruct;

namespace tabrovia::xlsx {

// A decoder of a part that can be cut between its items.
class piece_handler : public xml_handler {
public:
    // Whether the events so far leave it between two items, where a piece may begin.
    virtual bool between_items() const = 0;

protected:
    ~piece_handler() = default;
};

class piece_parser {
public:
    // `item`: the local name of the items. `track_names`: keep the names of the open elements,
    // for open_elements().
    piece_parser(piece_handler& handler, std::string_view item, bool track_names);
    ~piece_parser();
    piece_parser(const piece_parser&) = delete;
    piece_parser& operator=(const piece_parser&) = delete;

    // Opens `elements` (as the part names them, outermost first) before the piece's bytes.
    void enclose(const std::vector<std::string>& elements);

    // Makes feed() stop at the first item that starts `offset` bytes or more into the piece.
    void stop_at_item_from(std::uint64_t offset) { stop_from_ = offset; }

    // Parses the piece's next bytes (`last`: they end the part). True when it stopped at an
    // item: nothing more may be fed then. Throws std::runtime_error when the bytes are not
    // well-formed here, or the decoder refused them.
    bool feed(std::string_view bytes, bool last);

    // Where the item it stopped at starts, in bytes from the piece's beginning.
    std::uint64_t item_offset() const { return item_offset_; }
    // The item it stopped at lies directly inside the elements the piece was enclosed in.
    bool item_at_enclosing_depth() const { return item_depth_ == enclosing_depth_; }
    // The elements open where it stopped, as the part names them (with track_names).
    const std::vector<std::string>& open_elements() const { return names_; }
    // The name of the item element it stopped at, as the part writes it.
    const std::string& item_name() const { return item_name_; }

private:
    static void on_start(void* self, const char* name, const char** attributes);
    static void on_end(void* self, const char* name);
    static void on_text(void* self, const char* data, int length);
    static void on_doctype(void* self, const char*, const char*, const char*, int);
    static void on_declaration(void* self, const char*, const char* encoding, int);

    piece_handler& handler_;
    std::string item_;
    XML_ParserStruct* parser_ = nullptr;
    xml_paced_feed feed_;
    bool track_names_;
    std::vector<std::string> names_;
    int depth_ = 0;
    int enclosing_depth_ = 0;
    std::uint64_t prefix_ = 0;  // bytes fed before the piece's own: the enclosing tags
    std::uint64_t stop_from_ = UINT64_MAX;
    bool stopped_ = false;
    bool failed_ = false;
    std::uint64_t item_offset_ = 0;
    int item_depth_ = 0;
    std::string item_name_;
};

}  // namespace tabrovia::xlsx
