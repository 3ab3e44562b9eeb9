#pragma once
// The zip container of an Office Open XML workbook: opens the archive and streams its entries,
// bounding how far an entry may inflate so that a crafted archive cannot run away. Entries may
// be read from several threads: libzip shares one file handle between an archive's entries, so
// each call into it holds the archive's lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../huge_pages.h"
#include "../read_meter.h"
#include "fast_inflate.h"

struct zip;
struct zip_file;

namespace tabrovia::xlsx {

class zip_archive {
public:
    // Throws when the file is no zip archive, or two of its entries share a name.
    explicit zip_archive(const std::string& path);
    // The archive in `bytes`, which must outlive it; `path` names it in messages.
    zip_archive(std::span<const std::uint8_t> bytes, const std::string& path);
    ~zip_archive();
    zip_archive(const zip_archive&) = delete;
    zip_archive& operator=(const zip_archive&) = delete;

    // Whether the archive holds an entry of that name (matched without regard to case, as
    // part names of a package are).
    bool contains(std::string_view name) const;

    // The inflated size the archive declares for entry `name`; 0 when there is no such entry.
    std::uint64_t declared_size(std::string_view name) const;

    // Every byte that any entry inflates from now on is added to `meter` (null: none).
    void set_meter(read_meter* meter) { meter_ = meter; }

    // The buffers of the pieces of this archive's parts (part_pieces.h), given back once read
    // and taken again by the next pieces, of this part or a later one: the memory the kernel
    // cleared for the shared strings' pieces then serves the worksheet's. An empty buffer when
    // none is spare.
    huge_page_string take_piece_buffer() const;
    void give_piece_buffer(huge_page_string&& buffer) const;

    const std::string& path() const { return path_; }

    class entry;

private:
    struct discard {
        void operator()(zip* archive) const;
    };

    void index_entries();
    // The index of entry `name`, or -1.
    std::int64_t find(std::string_view name) const;

    std::string path_;
    read_meter* meter_ = nullptr;
    std::unique_ptr<zip, discard> archive_;
    // Entry indexes by name folded to lower case: a part is found in constant time however
    // many entries the archive holds.
    std::unordered_map<std::string, std::uint64_t> entries_;
    mutable std::mutex lock_;
    mutable std::mutex spare_lock_;
    mutable std::vector<huge_page_string> spare_pieces_;
};

// A fault of one part of the archive. what() names the archive and the part; a reader that
// knows the part as a worksheet names the sheet instead, with `fault` alone.
class part_error : public std::runtime_error {
public:
    part_error(const std::string& archive, const std::string& part, const std::string& fault)
        : std::runtime_error("\"" + archive + "\": part " + part + " " + fault),
          part(part), fault(fault) {}
    std::string part;
    std::string fault;
};

// One entry being inflated, read front to back in chunks. A deflated entry is inflated by
// ISA-L where it is built in; at anything it refuses, and at any size or CRC-32 that does not
// match the archive's, the entry is read again by libzip's zlib from its start, past the bytes
// already read, so that every fault is told as libzip tells it.
class zip_archive::entry {
public:
    // Opens entry `name`; throws when it is missing, encrypted or claims more than `max_size`
    // inflated bytes.
    entry(const zip_archive& archive, std::string_view name, std::uint64_t max_size);
    ~entry();
    entry(const entry&) = delete;
    entry& operator=(const entry&) = delete;

    // Reads up to `size` inflated bytes into `buffer`; 0 at the end of the entry.
    std::size_t read(char* buffer, std::size_t size);

    // The inflated size the archive declares for the entry.
    std::uint64_t declared_size() const { return declared_; }

    const std::string& name() const { return name_; }
    const std::string& archive_path() const { return archive_.path(); }

private:
    [[noreturn]] void fail_damaged() const;
    std::size_t read_by_libzip(char* buffer, std::size_t size);
    std::size_t read_fast(char* buffer, std::size_t size);
    void fall_back_to_libzip();

    const zip_archive& archive_;
    std::string name_;
    std::uint64_t index_ = 0;
    zip_file* file_ = nullptr;
    std::uint64_t declared_ = 0;
    std::uint64_t inflated_ = 0;

    // Inflating by ISA-L: file_ then reads the compressed bytes.
    std::unique_ptr<fast_inflate> fast_;
    std::unique_ptr<unsigned char[]> compressed_;
    bool compressed_ended_ = false;
    std::uint32_t declared_crc_ = 0;
};

}  // namespace tabrovia::xlsx
