#pragma once
// The first pass over a worksheet part, which finds its used range and fills the cell store.
// Parsing is most of a workbook's reading time and expat parses on one core, so the sheet
// data is cut into pieces between rows and the pieces are parsed side by side, then
// gathered in order. Pieces only work where every cut is shown to lie between two rows of
// the sheet data (see sheet_piece_parser) and the rows come in order across the cuts; any
// doubt, and any fault, sends the part through one plain stream from its start instead, so
// the result, and every error message, is that of the plain reading.

#include <cstddef>
#include <string>

#include "../cell_value.h"
#include "cell_styles.h"
#include "shared_strings.h"
#include "sheet_store.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

inline constexpr std::size_t default_piece_size = std::size_t{2} << 20;

enum class first_pass_kind { in_pieces, in_one_stream };

// Reads worksheet `part` into `store`, which starts empty; pieces hold at least `piece_size`
// bytes. Throws what the plain reading throws.
first_pass_kind read_first_pass(const zip_archive& archive, const std::string& part,
                                const shared_strings& strings, const cell_styles& styles,
                                date_system dates, sheet_store& store,
                                std::size_t piece_size = default_piece_size);

}  // namespace tabrovia::xlsx
