#pragma once
// The OLE2 compound file around an .xls workbook, read through libgsf: its workbook stream,
// read whole into memory.

#include <cstdint>
#include <span>
#include <string>

#include "../huge_pages.h"

namespace tabrovia::xls {

// A workbook stream of many megabytes is filled once: on huge pages it costs a few page faults
// instead of one for every 4 KiB, which on a virtual machine weigh more than reading it.
using stream_bytes = huge_page_vector<std::uint8_t>;

// The stream "Workbook" (BIFF8), else "Book" (BIFF5/7), of the compound file at `path`.
// Throws biff_error when the file is not a readable compound file, holds no workbook stream,
// or is an encrypted workbook (the EncryptionInfo and EncryptedPackage streams of a
// password-protected .xlsx); the message does not name the file.
stream_bytes read_workbook_stream(const std::string& path);

// The same for a compound file held in memory.
stream_bytes read_workbook_stream(std::span<const std::uint8_t> file);

}  // namespace tabrovia::xls
