#include "huge_pages.h"

#include <cstdint>

namespace tabrovia {

void* map_huge_pages(std::size_t length) {
    // Mapped with room to spare, then cut down to an aligned stretch: the kernel aligns only
    // some mappings to huge pages by itself.
    const std::size_t spare = length + huge_page_size;
    void* const mapped = ::mmap(nullptr, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + huge_page_size - 1) / huge_page_size * huge_page_size;
    if (aligned != start) ::munmap(mapped, aligned - start);
    const std::size_t tail = spare - (aligned - start) - length;
    if (tail != 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* const p = reinterpret_cast<void*>(aligned);
    ::madvise(p, length, MADV_HUGEPAGE);
    return p;
}

}  // namespace tabrovia
