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

sql_dump_file::sql_dump_file(const std::string& path) : path_(path) {
    if (to_standard_output()) {
        // Whatever the program printed there before goes first.
        std::fflush(stdout);
        fd_ = STDOUT_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw std::runtime_error("Cannot create " + named(path) + ". " + std::strerror(errno));
    }
    try {
        append(dump_file_head);
    } catch (...) {
        close_quietly();
        throw;
    }
}

sql_dump_file::~sql_dump_file() { close_quietly(); }

void sql_dump_file::close_quietly() noexcept {
    if (fd_ >= 0 && !to_standard_output()) ::close(fd_);
    fd_ = -1;
}

void sql_dump_file::append(std::string_view statement) {
    if (fd_ < 0) throw std::logic_error("\"" + path_ + "\" is closed");
    // A full disk must not pass as a finished export: every failed write is an error.
    while (!statement.empty()) {
        const ssize_t written = ::write(fd_, statement.data(), statement.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw_write_error(path_, written < 0 ? errno : EIO);
        statement.remove_prefix(static_cast<std::size_t>(written));
    }
}

void sql_dump_file::close() {
    if (fd_ < 0) return;
    const int fd = std::exchange(fd_, -1);
    if (!to_standard_output() && ::close(fd) != 0) throw_write_error(path_, errno);
}

}  // namespace tabrovia
