#pragma once
// What --version prints: the program's name and version, and the versions of the libraries
// that read the workbooks and speak to the server, as they are loaded at run time.

#include <string>
#include <string_view>

namespace tabrovia {

std::string version_text(std::string_view program);

}  // namespace tabrovia
