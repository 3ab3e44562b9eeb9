#pragma once
// The zip container of an Office Open XML workbook: opens the archive and streams its entries,
// bounding how far an entry may inflate so that a crafted archive cannot run away. Entries may
// be read from several threads: libzip shares one file handle between an archive's entries, so
// each call into it holds the archive's lock.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "../read_meter.h"

struct zip;
struct zip_file;

namespace tabrovia::xlsx {

class zip_archive {
public:
    explicit zip_archive(const std::string& path);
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

    const std::string& path() const { return path_; }

    class entry;

private:
    std::string path_;
    read_meter* meter_ = nullptr;
    zip* archive_ = nullptr;
    mutable std::mutex lock_;
};

// One entry being inflated, read front to back in chunks.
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
    const zip_archive& archive_;
    std::string name_;
    zip_file* file_ = nullptr;
    std::uint64_t declared_ = 0;
    std::uint64_t inflated_ = 0;
};

}  // namespace tabrovia::xlsx
