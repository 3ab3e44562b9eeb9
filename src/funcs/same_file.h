#pragma once
// Whether an output path names the very file a workbook is read from. Writing a script over
// its own workbook destroys the workbook before it is read; spellings differ (a link, "./",
// another folder's way round), so files are compared by device and inode.

#include <string>

namespace tabrovia {

// Whether `path` and `other` name one file; false when either does not exist.
bool same_file(const std::string& path, const std::string& other);

// Whether `path` names the file that open descriptor `fd` reads (standard input).
bool same_file(const std::string& path, int fd);

}  // namespace tabrovia
