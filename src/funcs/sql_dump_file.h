#pragma once
// The .SQL dump file: UTF-8 with a byte-order mark, the statements one after another. The
// path "-" stands for standard output, as a command line's "-o -" asks; the wizard's paths
// always end in ".SQL".

#include <cstdio>
#include <string>
#include <string_view>

namespace tabrovia {

class sql_dump_file {
public:
    // Creates the file, or empties it when it exists, and writes the byte-order mark. Throws
    // std::runtime_error "Cannot create file "PATH". REASON" when that fails. Standard output
    // is written to as it is, never closed.
    explicit sql_dump_file(const std::string& path);
    ~sql_dump_file();
    sql_dump_file(const sql_dump_file&) = delete;
    sql_dump_file& operator=(const sql_dump_file&) = delete;

    // Adds a statement; it has reached the file when this returns.
    void append(std::string_view statement);
    void close();

private:
    bool to_standard_output() const { return path_ == "-"; }

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace tabrovia
