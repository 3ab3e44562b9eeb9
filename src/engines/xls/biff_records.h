#pragma once
// The BIFF record layer of an .xls workbook stream ([MS-XLS] 2.1.4): records of a 2-byte type
// and a 2-byte length, little-endian, each yielded with the CONTINUE records that follow it
// joined onto its data. Every length is checked against the stream before it is used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabrovia::xls {

// A workbook stream that breaks the format. The message names the record and what is wrong;
// the workbook puts the file's name in front.
class biff_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fault of one cell's record, which the workbook names by the cell (1-based row and column
// of the sheet), as a user finds it.
class biff_cell_error : public biff_error {
public:
    biff_cell_error(int row, int col, const std::string& what)
        : biff_error(what), row(row), col(col) {}
    int row;
    int col;
};

// A workbook that cannot be read without its password.
class password_protected_error : public biff_error {
public:
    password_protected_error()
        : biff_error("the workbook is password-protected; save it without a password and open "
                     "it again") {}
};

// The record types this reader looks at ([MS-XLS] 2.3).
namespace biff {
inline constexpr std::uint16_t formula = 0x0006;
inline constexpr std::uint16_t eof = 0x000A;
inline constexpr std::uint16_t datemode = 0x0022;
inline constexpr std::uint16_t filepass = 0x002F;
inline constexpr std::uint16_t continue_record = 0x003C;
inline constexpr std::uint16_t codepage = 0x0042;
inline constexpr std::uint16_t colinfo = 0x007D;
inline constexpr std::uint16_t wsbool = 0x0081;
inline constexpr std::uint16_t boundsheet = 0x0085;
inline constexpr std::uint16_t mulrk = 0x00BD;
inline constexpr std::uint16_t mulblank = 0x00BE;
inline constexpr std::uint16_t rstring = 0x00D6;
inline constexpr std::uint16_t xf = 0x00E0;
inline constexpr std::uint16_t mergedcells = 0x00E5;
inline constexpr std::uint16_t sst = 0x00FC;
inline constexpr std::uint16_t labelsst = 0x00FD;
inline constexpr std::uint16_t dimensions = 0x0200;
inline constexpr std::uint16_t blank = 0x0201;
inline constexpr std::uint16_t number = 0x0203;
inline constexpr std::uint16_t label = 0x0204;
inline constexpr std::uint16_t boolerr = 0x0205;
inline constexpr std::uint16_t string = 0x0207;
inline constexpr std::uint16_t row = 0x0208;
inline constexpr std::uint16_t rk = 0x027E;
inline constexpr std::uint16_t format = 0x041E;
inline constexpr std::uint16_t bof = 0x0809;
}  // namespace biff

// The IEEE double stored little-endian at `p`.
double little_endian_double(const std::uint8_t* p);

// One record. `data` and `continue_starts` stay valid until the reader reads the next one.
struct biff_record {
    std::uint16_t type = 0;
    std::size_t offset = 0;                        // of its header in the stream
    std::span<const std::uint8_t> data;            // its own data, then its CONTINUE records'
    std::span<const std::size_t> continue_starts;  // where each CONTINUE's data begins in `data`
};

// "SST (0x00FC) at offset 1234", for error messages.
std::string describe_record(std::uint16_t type, std::size_t offset);

class biff_record_reader {
public:
    // Reads the records of `stream` from `offset` on; the stream must outlive the reader.
    biff_record_reader(std::span<const std::uint8_t> stream, std::size_t offset);

    // Reads the next record into `record`; false at the end of the stream. Throws biff_error
    // when a header or a length runs past the end of the stream.
    bool next(biff_record& record);

private:
    std::uint16_t header_length(std::size_t at) const;

    std::span<const std::uint8_t> stream_;
    std::size_t pos_;
    std::vector<std::uint8_t> joined_;  // reused for every record that has CONTINUE records
    std::vector<std::size_t> starts_;
};

// Reads the fields of one record, little-endian, with every read bounds-checked: a record too
// short for what it claims throws biff_error naming it.
class record_cursor {
public:
    explicit record_cursor(const biff_record& record) : record_(record) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    double f64();
    void skip(std::size_t bytes);
    std::span<const std::uint8_t> bytes(std::size_t count);
    std::size_t remaining() const { return record_.data.size() - pos_; }

    // Appends `count` characters of a BIFF8 string as UTF-8: one byte each (the low byte of
    // UTF-16, i.e. Latin-1) or UTF-16LE as `utf16` says. Where the characters reach the start
    // of a CONTINUE record they go on after a fresh option byte, which may switch between the
    // two forms ([MS-XLS] 2.5.293).
    void append_chars(std::size_t count, bool utf16, std::string& out);

    [[noreturn]] void fail(const std::string& what) const;

private:
    const std::uint8_t* take(std::size_t bytes);
    std::size_t next_continue_start() const;

    const biff_record& record_;
    std::size_t pos_ = 0;
};

}  // namespace tabrovia::xls
