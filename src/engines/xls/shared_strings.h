#pragma once
// The shared-string table of a BIFF8 workbook: the SST record and its CONTINUE records.

#include "biff_records.h"
#include "string_pool.h"

namespace tabrovia::xls {

// Decodes the strings of `sst` into `pool`, in order, as UTF-8. Rich-text runs and phonetic
// blocks are skipped; a string may be split across CONTINUE records anywhere, also inside its
// characters (where it may switch between one and two bytes a character) and inside those
// blocks. The header's string count is not trusted: the table holds the strings that are there.
void read_shared_strings(const biff_record& sst, string_pool& pool);

}  // namespace tabrovia::xls
