#pragma once
// The first pass over a worksheet part, which finds its used range and fills the cell store.
// A large part is read in pieces cut between its rows (see part_pieces.h), which must also
// come in ascending order across the cuts; any doubt, and any fault, sends the part through
// one plain stream from its start instead, so the result, and every error message, is that
// of the plain reading.

#include <cstddef>
#include <string>

#include "../cell_value.h"
#include "cell_styles.h"
#include "part_limits.h"
#include "shared_strings.h"
#include "sheet_store.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

enum class first_pass_kind { in_pieces, in_one_stream };

// Reads worksheet `part` into `store`, which starts empty; pieces hold at least `piece_size`
// bytes. Throws what the plain reading throws, naming the worksheet as `sheet`.
first_pass_kind read_first_pass(const zip_archive& archive, const std::string& part,
                                const std::string& sheet, const shared_strings& strings, const cell_styles& styles,
                                date_system dates, sheet_store& store,
                                std::size_t piece_size = part_limits::piece_size);

}  // namespace tabrovia::xlsx
