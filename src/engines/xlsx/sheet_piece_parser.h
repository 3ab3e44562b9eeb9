#pragma once
// Parses one piece of a worksheet part on its own, so that the pieces of a large part can be
// parsed side by side. A piece that begins between two rows of the sheet data is parsed with
// the elements that enclose it opened first, as the part opened them; it then gives its
// decoder the very events that reading the whole part gives for those bytes. Where a piece
// ends is checked the same way: the parse runs on into the next piece until an element
// starts, which must be the next row, at the piece's end, between rows and at the depth the
// piece began at.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet_cells.h"

struct XML_ParserStruct;

namespace tabrovia::xlsx {

class sheet_piece_parser {
public:
    // `track_names`: keep the names of the open elements, for open_elements().
    sheet_piece_parser(sheet_cells& cells, bool track_names);
    ~sheet_piece_parser();
    sheet_piece_parser(const sheet_piece_parser&) = delete;
    sheet_piece_parser& operator=(const sheet_piece_parser&) = delete;

    // Opens `elements` (as the part names them, outermost first) before the piece's bytes.
    void enclose(const std::vector<std::string>& elements);

    // Makes feed() stop at the first row element of the sheet data that starts `offset` bytes
    // or more into the piece.
    void stop_at_row_from(std::uint64_t offset) { stop_from_ = offset; }

    // Parses the piece's next bytes (`last`: they end the part). True when it stopped at a
    // row: nothing more may be fed then. Throws std::runtime_error when the bytes are not
    // well-formed here, or the decoder refused them.
    bool feed(std::string_view bytes, bool last);

    // Where the row it stopped at starts, in bytes from the piece's beginning.
    std::uint64_t row_offset() const { return row_offset_; }
    // The row it stopped at lies directly inside the elements the piece was enclosed in.
    bool row_at_enclosing_depth() const { return row_depth_ == enclosing_depth_; }
    // The elements open where it stopped, as the part names them (with track_names).
    const std::vector<std::string>& open_elements() const { return names_; }
    // The name of the row element it stopped at, as the part writes it.
    const std::string& row_name() const { return row_name_; }

private:
    static void on_start(void* self, const char* name, const char** attributes);
    static void on_end(void* self, const char* name);
    static void on_text(void* self, const char* data, int length);
    static void on_doctype(void* self, const char*, const char*, const char*, int);
    static void on_declaration(void* self, const char*, const char* encoding, int);

    sheet_cells& cells_;
    XML_ParserStruct* parser_ = nullptr;
    bool track_names_;
    std::vector<std::string> names_;
    int depth_ = 0;
    int enclosing_depth_ = 0;
    std::uint64_t prefix_ = 0;  // bytes fed before the piece's own: the enclosing tags
    std::uint64_t stop_from_ = UINT64_MAX;
    bool stopped_ = false;
    bool failed_ = false;
    std::uint64_t row_offset_ = 0;
    int row_depth_ = 0;
    std::string row_name_;
};

}  // namespace tabrovia::xlsx
