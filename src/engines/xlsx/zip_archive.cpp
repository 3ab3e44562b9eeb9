#include "zip_archive.h"

#include <zip.h>

#include <algorithm>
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

// How many compressed bytes are read at a time when ISA-L inflates.
constexpr std::size_t compressed_chunk = 64 * 1024;

// Part names are compared without regard to (ASCII) case, as a package's part names are.
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

void zip_archive::discard::operator()(zip* archive) const { zip_discard(archive); }

zip_archive::zip_archive(const std::string& path) : path_(path) {
    int code = 0;
    archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive_)
        throw std::runtime_error("\"" + path + "\" is not a readable .xlsx workbook: " +
                                 zip_error_text(code));
    index_entries();
}

zip_archive::zip_archive(std::span<const std::uint8_t> bytes, const std::string& path)
    : path_(path) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!archive_) zip_source_free(source);
    }
    if (!archive_) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error("\"" + path + "\" is not a readable .xlsx workbook: " + reason);
    }
    zip_error_fini(&error);
    index_entries();
}

zip_archive::~zip_archive() = default;

void zip_archive::index_entries() {
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    entries_.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        // Of two entries of one name, zip readers disagree on which counts: the workbook
        // would read differently elsewhere.
        if (!entries_.emplace(folded(name), static_cast<std::uint64_t>(i)).second)
            throw std::runtime_error("\"" + path_ +
                                     "\" is a damaged workbook: its archive holds two entries "
                                     "named \"" + std::string(name) + "\"");
    }
}

std::int64_t zip_archive::find(std::string_view name) const {
    const auto it = entries_.find(folded(name));
    return it == entries_.end() ? -1 : static_cast<std::int64_t>(it->second);
}

bool zip_archive::contains(std::string_view name) const { return find(name) >= 0; }

std::uint64_t zip_archive::declared_size(std::string_view name) const {
    const std::int64_t index = find(name);
    if (index < 0) return 0;
    const std::lock_guard lock(lock_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

zip_archive::entry::entry(const zip_archive& archive, std::string_view name,
                          std::uint64_t max_size)
    : archive_(archive), name_(name) {
    const auto fail = [&](const std::string& what) {
        return part_error(archive_.path(), name_, what);
    };
    const std::int64_t index = archive.find(name_);
    if (index < 0) throw fail("is missing from the archive");
    const std::lock_guard lock(archive.lock_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        throw fail("cannot be read: " + std::string(zip_strerror(archive.archive_.get())));
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
        throw fail("is encrypted (the workbook is password-protected)");
    // The declared size is only a claim; read() holds the entry to it, so an entry cannot
    // inflate further than the cap whatever its compressed data says.
    if (st.size > max_size)
        throw fail("claims " + std::to_string(st.size) +
                   " bytes inflated, more than a workbook part may hold");
    declared_ = st.size;
    index_ = static_cast<std::uint64_t>(index);
    const bool fast = fast_inflate::available() && st.valid & ZIP_STAT_COMP_METHOD &&
                      st.comp_method == ZIP_CM_DEFLATE && st.valid & ZIP_STAT_CRC;
    if (fast) {
        file_ = zip_fopen_index(archive.archive_.get(), index_, ZIP_FL_COMPRESSED);
        if (file_) {
            fast_ = std::make_unique<fast_inflate>();
            compressed_.reset(new unsigned char[compressed_chunk]);
            declared_crc_ = st.crc;
        }
    }
    if (!file_) file_ = zip_fopen_index(archive.archive_.get(), index_, 0);
    if (!file_) throw fail("cannot be opened: " + std::string(zip_strerror(archive.archive_.get())));
}

zip_archive::entry::~entry() {
    const std::lock_guard lock(archive_.lock_);
    zip_fclose(file_);
}

void zip_archive::entry::fail_damaged() const {
    throw part_error(archive_.path(), name_,
                     std::string("is damaged: ") + zip_file_strerror(file_));
}

std::size_t zip_archive::entry::read_by_libzip(char* buffer, std::size_t size) {
    const std::lock_guard lock(archive_.lock_);
    const zip_int64_t got = zip_fread(file_, buffer, size);
    if (got < 0) fail_damaged();
    return static_cast<std::size_t>(got);
}

// Fills the request as zip_fread does. A request that ISA-L can't fill without complaint, or
// that runs past the declared size, and the end of an entry whose size or CRC-32 is not the
// declared one, are read by libzip instead, from the same place, so that whatever it makes of
// them is what the reader makes of them.
std::size_t zip_archive::entry::read_fast(char* buffer, std::size_t size) {
    std::size_t filled = 0;
    for (;;) {
        if (fast_->needs_input() && !compressed_ended_) {
            zip_int64_t got = 0;
            {
                const std::lock_guard lock(archive_.lock_);
                got = zip_fread(file_, compressed_.get(), compressed_chunk);
            }
            if (got < 0) break;
            compressed_ended_ = got == 0;
            fast_->input(compressed_.get(), static_cast<std::size_t>(got), compressed_ended_);
        }
        std::size_t written = 0;
        const fast_inflate::state state = fast_->inflate(buffer + filled, size - filled, written);
        filled += written;
        if (state == fast_inflate::state::refused || inflated_ + filled > declared_) break;
        if (state == fast_inflate::state::ended) {
            if (filled > 0) return filled;  // the end is checked on the next request
            if (inflated_ == declared_ && fast_->crc() == declared_crc_) return 0;
            break;
        }
        if (filled == size) return filled;
        if (written == 0 && compressed_ended_ && fast_->needs_input()) break;  // cut short
    }
    fall_back_to_libzip();
    return read_by_libzip(buffer, size);
}

void zip_archive::entry::fall_back_to_libzip() {
    fast_.reset();
    compressed_.reset();
    const std::lock_guard lock(archive_.lock_);
    zip_fclose(file_);
    file_ = zip_fopen_index(archive_.archive_.get(), index_, 0);
    if (!file_)
        throw std::runtime_error("\"" + archive_.path() + "\": part " + name_ +
                                 " cannot be opened: " + zip_strerror(archive_.archive_.get()));
    // Past the bytes handed out already, which zlib inflates alike.
    char skipped[4096];
    for (std::uint64_t left = inflated_; left > 0;) {
        const zip_int64_t got = zip_fread(file_, skipped, std::min<std::uint64_t>(left, sizeof skipped));
        if (got < 0) fail_damaged();
        if (got == 0) break;
        left -= static_cast<std::uint64_t>(got);
    }
}

huge_page_string zip_archive::take_piece_buffer() const {
    const std::lock_guard lock(spare_lock_);
    if (spare_pieces_.empty()) return {};
    huge_page_string buffer = std::move(spare_pieces_.back());
    spare_pieces_.pop_back();
    buffer.clear();
    return buffer;
}

void zip_archive::give_piece_buffer(huge_page_string&& buffer) const {
    // As many as one part's pieces use at a time: those read at once, the one filling and
    // the next.
    constexpr std::size_t kept = 6;
    const std::lock_guard lock(spare_lock_);
    if (spare_pieces_.size() < kept) spare_pieces_.push_back(std::move(buffer));
}

std::size_t zip_archive::entry::read(char* buffer, std::size_t size) {
    // Ask for one byte past the declared size: getting it proves the entry inflates further
    // than its header says, which only a damaged or crafted archive does.
    const std::uint64_t room = declared_ - inflated_ + 1;
    if (size > room) size = static_cast<std::size_t>(room);
    const std::size_t got = fast_ ? read_fast(buffer, size) : read_by_libzip(buffer, size);
    inflated_ += got;
    if (archive_.meter_)
        archive_.meter_->done.fetch_add(got, std::memory_order_relaxed);
    if (inflated_ > declared_)
        throw part_error(archive_.path(), name_,
                         "inflates past its declared size of " + std::to_string(declared_) +
                             " bytes (damaged archive)");
    return static_cast<std::size_t>(got);
}

}  // namespace tabrovia::xlsx
