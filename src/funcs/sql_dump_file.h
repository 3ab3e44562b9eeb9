#pragma once
// The .SQL dump file: UTF-8 with a byte-order mark, the statements one after another. The
// path "-" stands for standard output, as a command line's "-o -" asks; the wizard's paths
// always end in ".SQL".

#include <string>
#include <string_view>

namespace tabrovia {

// What every dump file begins with: the byte-order mark, then the session settings the
// statements are written for. The file is loaded by clients and servers of any configuration:
// a client that talks utf8mb3 refuses emoji and mangles other text, and a session with
// NO_BACKSLASH_ESCAPES reads the backslash escapes of the INSERT texts as plain characters, so
// that a crafted cell ends its string literal early and runs its own statements. REPLACE may
// leave empty items in the mode list, which MariaDB and MySQL accept.
inline constexpr std::string_view dump_file_head =
    "\xEF\xBB\xBF"
    "SET NAMES utf8mb4;"
    "SET SESSION sql_mode=REPLACE(@@SESSION.sql_mode,'NO_BACKSLASH_ESCAPES','');";

class sql_dump_file {
public:
    // Creates the file, or empties it when it exists, and writes dump_file_head. Throws
    // std::runtime_error "Cannot create file "PATH". REASON" when that fails. Standard output
    // is written to as it is, never closed.
    explicit sql_dump_file(const std::string& path);
    ~sql_dump_file();
    sql_dump_file(const sql_dump_file&) = delete;
    sql_dump_file& operator=(const sql_dump_file&) = delete;

    // Adds a statement; it has reached the file when this returns. The statement is handed to
    // the system whole, in one write unless the system takes only part of it.
    void append(std::string_view statement);
    void close();

private:
    bool to_standard_output() const { return path_ == "-"; }
    void close_quietly() noexcept;

    std::string path_;
    // Owned from the moment it is open, so that a failed first write does not leak it; -1
    // once closed.
    int fd_ = -1;
};

}  // namespace tabrovia
