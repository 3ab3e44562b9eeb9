#include "sql_dump_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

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
    file_ = to_standard_output() ? stdout : std::fopen(path.c_str(), "wb");
    if (!file_)
        throw std::runtime_error("Cannot create " + named(path) + ". " + std::strerror(errno));
    // Statements pass through a buffer of 1024 bytes, emptied when full and after each append.
    if (!to_standard_output()) std::setvbuf(file_, nullptr, _IOFBF, 1024);
    append("\xEF\xBB\xBF");
}

sql_dump_file::~sql_dump_file() {
    if (file_ && !to_standard_output()) std::fclose(file_);
}

void sql_dump_file::append(std::string_view statement) {
    if (!file_) throw std::logic_error("\"" + path_ + "\" is closed");
    // A full disk must not pass as a finished export: every failed write is an error.
    if (std::fwrite(statement.data(), 1, statement.size(), file_) != statement.size() ||
        std::fflush(file_) != 0)
        throw_write_error(path_, errno);
}

void sql_dump_file::close() {
    if (!file_) return;
    const int result = to_standard_output() ? std::fflush(file_) : std::fclose(file_);
    file_ = nullptr;
    if (result != 0) throw_write_error(path_, errno);
}

}  // namespace tabrovia
