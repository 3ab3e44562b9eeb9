#include "workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "descriptor.h"
#include "xls/xls_workbook.h"
#include "xlsx/xlsx_workbook.h"

namespace tabrovia {

namespace {

// A workbook that can be read only once (a pipe, a FIFO, standard input) is held in memory
// whole; an endless stream must not take all of it.
constexpr std::size_t max_streamed_workbook = std::size_t{4} << 30;

// File errors are worded as the dump file's: Cannot VERB file "PATH". REASON
[[noreturn]] void throw_cannot_open(const std::string& path, int error) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(error));
}

enum class format { xls, xlsx, unknown };

// The longest signature told apart: the compound file's eight bytes.
constexpr std::size_t signature_size = 8;

format format_of(const std::uint8_t* head, std::size_t got) {
    static constexpr std::array<std::uint8_t, 8> ole2{0xD0, 0xCF, 0x11, 0xE0,
                                                      0xA1, 0xB1, 0x1A, 0xE1};
    if (got >= ole2.size() && std::memcmp(head, ole2.data(), ole2.size()) == 0) return format::xls;
    // Every zip archive begins with a local file header, or with the end record when empty.
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
        return format::xlsx;
    return format::unknown;
}

// Excel 2.1 to 4.0 saved a worksheet as a bare BIFF2, BIFF3 or BIFF4 stream, which begins
// with its BOF record: 0x0009, 0x0209 or 0x0409, little-endian.
bool is_early_excel(const std::uint8_t* head, std::size_t got) {
    return got >= 2 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04);
}

[[noreturn]] void throw_not_a_workbook(const std::string& path, const std::uint8_t* head,
                                       std::size_t got) {
    if (is_early_excel(head, got))
        throw std::runtime_error("\"" + path +
                                 "\" is an Excel 2.1 to 4.0 worksheet, which is not read: save it "
                                 "again in a spreadsheet program (as .xlsx or .xls) to make it "
                                 "readable");
    throw std::runtime_error("\"" + path +
                             "\" is not an Excel workbook (neither an .xlsx zip archive nor "
                             "an .xls compound file)");
}

// A directory opens for reading but reads nothing: refused with the system's own reason.
void refuse_directory(int fd, const std::string& path, struct stat& st) {
    if (::fstat(fd, &st) != 0) throw_cannot_open(path, errno);
    if (S_ISDIR(st.st_mode)) throw_cannot_open(path, EISDIR);
}

std::vector<std::uint8_t> read_whole(int fd, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::size_t size = 0;
    for (;;) {
        if (bytes.size() - size < 65536) {
            if (bytes.size() >= max_streamed_workbook)
                throw std::runtime_error("\"" + path + "\" holds more than " +
                                         std::to_string(max_streamed_workbook >> 30) +
                                         " GiB, more than a workbook read from a pipe may: save "
                                         "it as a file and convert that");
            bytes.resize(std::max<std::size_t>(bytes.size() * 2, 1 << 20));
        }
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("Cannot read file \"" + path + "\". " + std::strerror(errno));
        }
        if (got == 0) break;
        const bool had_signature = size >= signature_size;
        size += static_cast<std::size_t>(got);
        // Refused from its first bytes: an endless stream that is no workbook (/dev/zero)
        // must not be read into memory up to the limit before it is told apart.
        if (!had_signature && size >= signature_size &&
            format_of(bytes.data(), size) == format::unknown)
            throw_not_a_workbook(path, bytes.data(), size);
    }
    bytes.resize(size);
    return bytes;
}

std::unique_ptr<workbook> open_in_memory(std::vector<std::uint8_t> bytes, const std::string& name) {
    switch (format_of(bytes.data(), bytes.size())) {
    case format::xls: return open_xls_workbook(bytes, name);
    case format::xlsx: return open_xlsx_workbook(std::move(bytes), name);
    case format::unknown: break;
    }
    throw_not_a_workbook(name, bytes.data(), bytes.size());
}

}  // namespace

bool workbook::row_has_values(int row) {
    const int cols = used().cols;
    for (int col = 1; col <= cols; ++col)
        if (cell(row, col).kind != cell_kind::empty) return true;
    return false;
}

void workbook::row_values(int row, std::span<cell_value> values) {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = cell(row, static_cast<int>(i) + 1);
}

std::optional<column_facts> workbook::facts_of_column(int, int) { return std::nullopt; }

std::unique_ptr<workbook> workbook::second_reader() { return nullptr; }

int workbook::sheet_column(const used_range& shown, int col) const {
    return shown.first_col + col - 1;
}

void workbook::set_read_meter(read_meter*) {}

std::vector<sheet_visibility> workbook::worksheet_visibility() const {
    return std::vector<sheet_visibility>(worksheet_names().size(), sheet_visibility::visible);
}

const sheet_layout& workbook::layout() {
    static const sheet_layout none;
    return none;
}

std::unique_ptr<workbook> open_workbook(const std::string& path) {
    std::array<std::uint8_t, 8> head{};
    std::size_t got = 0;
    {
        const descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) throw_cannot_open(path, errno);
        struct stat st;
        refuse_directory(file.get(), path, st);
        // A pipe or FIFO can't be read twice, nor its archive searched: it is read whole.
        if (!S_ISREG(st.st_mode)) return open_in_memory(read_whole(file.get(), path), path);
        const ssize_t n = ::read(file.get(), head.data(), head.size());
        if (n < 0) throw_cannot_open(path, errno);
        got = static_cast<std::size_t>(n);
    }
    switch (format_of(head.data(), got)) {
    case format::xls: return open_xls_workbook(path);
    case format::xlsx: return open_xlsx_workbook(path);
    case format::unknown: break;
    }
    throw_not_a_workbook(path, head.data(), got);
}

std::unique_ptr<workbook> open_workbook(int fd, const std::string& name) {
    struct stat st;
    refuse_directory(fd, name, st);
    return open_in_memory(read_whole(fd, name), name);
}

}  // namespace tabrovia
