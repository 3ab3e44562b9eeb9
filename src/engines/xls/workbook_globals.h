#pragma once
// The workbook globals substream of an .xls workbook ([MS-XLS] 2.1.7.20.1): the BIFF version,
// the date system, the code page, the worksheets, the shared strings and which cell formats
// show numbers as dates or currency amounts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../cell_value.h"
#include "../sheet_layout.h"
#include "codepage_decoder.h"
#include "string_pool.h"

namespace tabrovia::xls {

struct workbook_globals {
    bool biff8 = true;  // else BIFF5/7 (Excel 5.0/95), whose texts are in the code page
    date_system dates = date_system::d1900;
    std::unique_ptr<codepage_decoder> codepage;  // BIFF5/7 only
    // Worksheets in workbook order, hidden ones included; chart, macro and dialog sheets left
    // out. Each one's offset is that of its BOF record in the stream.
    std::vector<std::string> worksheet_names;
    std::vector<std::size_t> worksheet_offsets;
    std::vector<sheet_visibility> worksheet_states;  // [MS-XLS] 2.4.28 hsState, same order
    string_pool shared_strings;  // BIFF8 only
    std::vector<cell_kind> xf_kinds;  // by XF index: number, currency or date
    std::vector<bool> xf_elapsed;     // by XF index: a date shown as elapsed time
};

// Reads the globals of a workbook stream. Throws biff_error for a malformed stream, a
// password-protected workbook, an unknown code page or a sheet offset outside the stream.
workbook_globals read_workbook_globals(std::span<const std::uint8_t> stream);

}  // namespace tabrovia::xls
