#pragma once
// The cell records of one worksheet substream ([MS-XLS] 2.1.7.20.5).

#include <cstddef>
#include <cstdint>
#include <span>

#include "sheet_cells.h"
#include "workbook_globals.h"

namespace tabrovia::xls {

// Reads the cells of the worksheet whose BOF record lies at `offset` into `cells` (and then
// finishes them). Values come from LABELSST, LABEL, RSTRING, NUMBER, RK, MULRK, BOOLERR and
// FORMULA (its cached result, a text one from the STRING record after it); BLANK and MULBLANK
// only format a cell and leave it empty. DIMENSIONS is not trusted. Throws biff_error.
void read_sheet_cells(std::span<const std::uint8_t> stream, std::size_t offset,
                      workbook_globals& globals, sheet_cells& cells);

// The number an RK value stands for ([MS-XLS] 2.5.217): a 30-bit integer or the high 30 bits
// of a double, divided by 100 when its low bit says so.
double rk_number(std::uint32_t rk);

}  // namespace tabrovia::xls
