#include "zip_archive.h"

#include <zip.h>

#include <stdexcept>

namespace tabrovia::xlsx {

namespace {

std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

zip_archive::zip_archive(const std::string& path) : path_(path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive_)
        throw std::runtime_error("\"" + path + "\" is not a readable .xlsx workbook: " +
                                 zip_error_text(code));
}

zip_archive::~zip_archive() { zip_discard(archive_); }

bool zip_archive::contains(std::string_view name) const {
    const std::lock_guard lock(lock_);
    return zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

std::uint64_t zip_archive::declared_size(std::string_view name) const {
    const std::lock_guard lock(lock_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive_, std::string(name).c_str(), ZIP_FL_NOCASE, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

zip_archive::entry::entry(const zip_archive& archive, std::string_view name,
                          std::uint64_t max_size)
    : archive_(archive), name_(name) {
    const auto fail = [&](const std::string& what) {
        return std::runtime_error("\"" + archive_.path() + "\": part " + name_ + " " + what);
    };
    const std::lock_guard lock(archive.lock_);
    const zip_int64_t index = zip_name_locate(archive.archive_, name_.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw fail("is missing from the archive");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        throw fail("cannot be read: " + std::string(zip_strerror(archive.archive_)));
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
        throw fail("is encrypted (the workbook is password-protected)");
    // The declared size is only a claim; read() holds the entry to it, so an entry cannot
    // inflate further than the cap whatever its compressed data says.
    if (st.size > max_size)
        throw fail("claims " + std::to_string(st.size) +
                   " bytes inflated, more than a workbook part may hold");
    declared_ = st.size;
    file_ = zip_fopen_index(archive.archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file_) throw fail("cannot be opened: " + std::string(zip_strerror(archive.archive_)));
}

zip_archive::entry::~entry() {
    const std::lock_guard lock(archive_.lock_);
    zip_fclose(file_);
}

std::size_t zip_archive::entry::read(char* buffer, std::size_t size) {
    // Ask for one byte past the declared size: getting it proves the entry inflates further
    // than its header says, which only a damaged or crafted archive does.
    const std::uint64_t room = declared_ - inflated_ + 1;
    if (size > room) size = static_cast<std::size_t>(room);
    const std::lock_guard lock(archive_.lock_);
    const zip_int64_t got = zip_fread(file_, buffer, size);
    if (got < 0)
        throw std::runtime_error("\"" + archive_.path() + "\": part " + name_ +
                                 " is damaged: " + zip_file_strerror(file_));
    inflated_ += static_cast<std::uint64_t>(got);
    if (archive_.meter_)
        archive_.meter_->done.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
    if (inflated_ > declared_)
        throw std::runtime_error("\"" + archive_.path() + "\": part " + name_ +
                                 " inflates past its declared size of " +
                                 std::to_string(declared_) + " bytes (damaged archive)");
    return static_cast<std::size_t>(got);
}

}  // namespace tabrovia::xlsx
