#pragma once
// Inflates one zip entry on a thread of its own into a small ring of buffers, so that the
// parser of the part works on one chunk while the next ones inflate. At most `ring_size`
// chunks are held whatever the part's size; the thread waits while they are all unread, and
// is stopped and joined when the reader goes, whether the part was read to its end or not.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "zip_archive.h"

namespace tabrovia::xlsx {

class inflate_ahead {
public:
    inflate_ahead(const zip_archive& archive, std::string_view part, std::uint64_t max_size);
    ~inflate_ahead();
    inflate_ahead(const inflate_ahead&) = delete;
    inflate_ahead& operator=(const inflate_ahead&) = delete;

    // The next inflated chunk, in order; empty at the end of the entry. What inflating threw
    // (a damaged archive, an entry growing past its declared size) is thrown here once the
    // chunks inflated before it have been taken. A chunk stays valid until the next call.
    std::string_view next();
    // Inflates the rest of the entry, throwing what inflating throws: a damaged entry whose
    // bytes read as faulty XML is then told as damaged, once its CRC-32 has been checked.
    void read_to_end();

    const std::string& name() const { return entry_.name(); }
    // The inflated size the archive declares, which the entry is checked against.
    std::uint64_t declared_size() const { return entry_.declared_size(); }
    const std::string& archive_path() const { return entry_.archive_path(); }

private:
    static constexpr std::size_t ring_size = 4;

    void inflate();

    zip_archive::entry entry_;
    std::size_t chunk_size_;
    std::unique_ptr<char[]> memory_;  // ring_size chunks of chunk_size_ bytes
    std::size_t lengths_[ring_size] = {};

    std::mutex mutex_;
    std::condition_variable filled_cv_;  // a chunk was filled, or inflating ended
    std::condition_variable freed_cv_;   // a chunk was given back, or stop_ was set
    std::uint64_t filled_ = 0;           // chunks filled so far
    std::uint64_t taken_ = 0;            // chunks handed out by next()
    bool holding_ = false;               // next() handed out chunk taken_ - 1, still in use
    bool ended_ = false;                 // the empty chunk that ends the entry was filled
    bool stop_ = false;
    std::exception_ptr error_;

    std::thread thread_;  // last: started once everything it uses exists
};

}  // namespace tabrovia::xlsx
