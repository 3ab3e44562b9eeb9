/*
 * Builds the dump file's path by copying the name without its extensions and appending one.
 */
#include "dump_path.h"

namespace tabrovia {
namespace {

bool is_sql_extension_at(const std::string& text, std::size_t at) {
    static constexpr char upper[] = ".SQL";
    // `at` must not exceed the size, or the unsigned subtraction would wrap.
    if (text.size() - at < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

}  // namespace

std::string dump_path(const std::string& chosen) {
    const std::size_t slash = chosen.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::string path = chosen.substr(0, name_start);
    // Removed text is not looked at again: "a.s.sqlql" loses the inner ".sql", keeps the ".sql"
    // that closes up around it, and ends as "a.sql.SQL".
    for (std::size_t i = name_start; i < chosen.size();) {
        if (is_sql_extension_at(chosen, i)) {
            i += 4;
        } else {
            path += chosen[i];
            ++i;
        }
    }
    return path + ".SQL";
}

}  // namespace tabrovia
