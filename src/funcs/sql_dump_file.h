#pragma once
// The .SQL dump file: UTF-8 with a byte-order mark, the statements one after another. The
// path "-" stands for standard output, as a command line's "-o -" asks; the wizard's paths
// always end in ".SQL".

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "transfer_session.h"

namespace tabrovia {

// The pieces of a text made at compile time, as one array.
template <const std::string_view&... parts>
struct joined_text {
    static constexpr auto chars = [] {
        std::array<char, (parts.size() + ...)> out{};
        std::size_t at = 0;
        for (std::string_view part : {parts...})
            for (char c : part) out[at++] = c;
        return out;
    }();
    static constexpr std::string_view text{chars.data(), chars.size()};
};

// The byte-order mark, and the client's character set: one that talks utf8mb3 refuses emoji
// and mangles other text.
inline constexpr std::string_view dump_file_bom_and_names = "\xEF\xBB\xBF" "SET NAMES utf8mb4;";

// What every dump file begins with: the byte-order mark, then the session settings the
// statements are written for (transfer_session.h says why each one), since the file is loaded
// by clients and servers of any configuration.
inline constexpr std::string_view dump_file_head =
    joined_text<dump_file_bom_and_names, transfer_session>::text;

// Statements are gathered and handed to the system in writes of gather_size bytes or more:
// a write per statement costs more than the rest of a dump together. What has reached the file
// is told by written(), so that a run counts only the rows the file holds.
class sql_dump_file {
public:
    static constexpr std::size_t gather_size = std::size_t{64} << 10;
    // A file watched during a long run grows at least this often.
    static constexpr std::chrono::milliseconds flush_interval{500};

    // Creates the file, or empties it when it exists, and writes dump_file_head at once.
    // Throws std::runtime_error "Cannot create file "PATH". REASON" when that fails. Standard
    // output is written to as it is, never closed.
    explicit sql_dump_file(const std::string& path);
    // Writes what was gathered, as far as the system takes it.
    ~sql_dump_file();
    sql_dump_file(const sql_dump_file&) = delete;
    sql_dump_file& operator=(const sql_dump_file&) = delete;

    // Adds a statement, written with the ones gathered before it once they fill a write.
    void append(std::string_view statement);
    // Writes what was gathered.
    void flush();
    // Writes what was gathered if the last write is flush_interval old.
    void flush_when_due();
    // Bytes appended so far, the head included, and how many of them have reached the file.
    std::uint64_t appended() const { return written_ + gathered_.size(); }
    std::uint64_t written() const { return written_; }
    // Writes what was gathered and closes the file.
    void close();

private:
    bool to_standard_output() const { return path_ == "-"; }
    void write_out(std::string_view bytes);
    void close_quietly() noexcept;

    std::string path_;
    // Owned from the moment it is open, so that a failed first write does not leak it; -1
    // once closed.
    int fd_ = -1;
    std::string gathered_;
    std::uint64_t written_ = 0;
    std::chrono::steady_clock::time_point last_write_;
};

}  // namespace tabrovia
