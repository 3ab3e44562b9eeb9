#include "sql_dump_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace tabrovia {
namespace {

// Messages name the file by its full path, as the user would look for it.
std::string named(const std::string& path) {
    if (path == "-") return "standard output";
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return "file \"" + (ec ? path : absolute.lexically_normal().string()) + "\"";
}

[[noreturn]] void throw_write_error(const std::string& path, int error) {
    throw std::runtime_error("Cannot write to " + named(path) + ". " + std::strerror(error));
}

}  // namespace

sql_dump_file::sql_dump_file(const std::string& path)
    : path_(path), last_write_(std::chrono::steady_clock::now()) {
    if (to_standard_output()) {
        // Whatever the program printed there before goes first.
        std::fflush(stdout);
        fd_ = STDOUT_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw std::runtime_error("Cannot create " + named(path) + ". " + std::strerror(errno));
    }
    gathered_.reserve(2 * gather_size);
    try {
        write_out(dump_file_head);
    } catch (...) {
        close_quietly();
        throw;
    }
}

sql_dump_file::~sql_dump_file() {
    try {
        if (fd_ >= 0) flush();
    } catch (const std::exception&) {
        // Nothing to tell it to here: a run flushes before it reports.
    }
    close_quietly();
}

void sql_dump_file::close_quietly() noexcept {
    if (fd_ >= 0 && !to_standard_output()) ::close(fd_);
    fd_ = -1;
}

// Bytes that reach the file leave the gathered ones at once, so that after a failed write the
// gathered bytes are exactly those the file lacks.
void sql_dump_file::write_out(std::string_view bytes) {
    if (fd_ < 0) throw std::logic_error("\"" + path_ + "\" is closed");
    const bool from_gathered = bytes.data() == gathered_.data();
    std::size_t done = 0;
    const auto forget_done = [&] {
        written_ += done;
        if (from_gathered) gathered_.erase(0, done);
    };
    // A full disk must not pass as a finished export: every failed write is an error.
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            forget_done();
            throw_write_error(path_, error);
        }
        done += static_cast<std::size_t>(written);
    }
    forget_done();
    last_write_ = std::chrono::steady_clock::now();
}

void sql_dump_file::append(std::string_view statement) {
    if (fd_ < 0) throw std::logic_error("\"" + path_ + "\" is closed");
    if (gathered_.empty() && statement.size() >= gather_size) {
        write_out(statement);  // a write of its own, without the copy
        return;
    }
    gathered_.append(statement);
    if (gathered_.size() >= gather_size) write_out(gathered_);
}

void sql_dump_file::flush() {
    if (!gathered_.empty()) write_out(gathered_);
}

void sql_dump_file::flush_when_due() {
    if (!gathered_.empty() && std::chrono::steady_clock::now() - last_write_ >= flush_interval)
        write_out(gathered_);
}

void sql_dump_file::close() {
    if (fd_ < 0) return;
    flush();
    const int fd = std::exchange(fd_, -1);
    if (!to_standard_output() && ::close(fd) != 0) throw_write_error(path_, errno);
}

}  // namespace tabrovia
