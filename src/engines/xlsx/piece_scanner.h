#pragma once
// A fast reading of one piece of a part (see piece_parser.h), for the plain forms that sheet
// data and shared-string tables are written in: elements with unprefixed names, attributes in
// quotes without references or line breaks, text in UTF-8 with the five predefined entities
// and character references. expat spends most of a workbook's reading time on generalities
// these parts never use. The decoder gets the events expat gives for the same bytes; whatever
// the scanner does not know for certain to be such a form (a comment, CDATA, a processing
// instruction, a prefixed element, a carriage return, a malformed tag, anything deep) ends the
// scan with scan_unsure, and the piece is then read by expat, which decides.

#include <stdexcept>

#include "part_pieces.h"

namespace tabrovia::xlsx {

struct scan_unsure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads `piece` with `decoder`, which has seen none of the part, as parse_piece() does. Throws
// scan_unsure when the piece holds a form it does not read, and what the decoder throws; the
// decoder may have seen some of the piece's events then.
void scan_piece(piece_handler& decoder, const piece_layout& layout, const part_piece& piece);

}  // namespace tabrovia::xlsx
