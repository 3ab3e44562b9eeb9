#pragma once
// A table name also names the table's files on the server, where a name beyond the file
// system's 255 bytes is refused ("File name too long") though the name itself is within 64
// characters. The server writes a file name's characters in its own encoding: ASCII letters,
// digits and "_" as they are, most Latin, Greek and Cyrillic letters in 3 bytes ("@0G"), any
// other character in 5 ("@540d"). Measured on MariaDB 10.11: 50 CJK characters make a table,
// 51 do not; 64 "é" or "ж" do.

#include <cstddef>
#include <string_view>

namespace tabrovia {

// The bytes the files of table `table` need beside their 4-byte ending (".frm", ".ibd").
inline constexpr std::size_t max_table_file_name_bytes = 251;

// The bytes of `table`'s file name without its ending. A character whose short form is not
// known for certain counts as 5 bytes, so that no name is passed that the server refuses.
std::size_t table_file_name_bytes(std::string_view table);

}  // namespace tabrovia
