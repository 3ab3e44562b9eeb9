#pragma once
// How far a workbook has come in reading the worksheet it activates, in bytes: the reader adds
// to it as it reads, from whichever of its threads reads, and a progress display polls it
// from another thread, so that something moves during the seconds a large sheet takes before
// its first row can go out.

#include <atomic>
#include <cstdint>

namespace tabrovia {

struct read_meter {
    std::atomic<std::uint64_t> done{0};   // bytes read so far
    std::atomic<std::uint64_t> total{0};  // bytes to read; 0 while unknown
};

}  // namespace tabrovia
