#pragma once
// Buffers of many megabytes on huge pages. A sheet's inflated XML, its cells and its texts
// are tens of megabytes, each filled once: taken in 4 KiB pages, every page costs a fault of
// its own, and on a virtual machine the faults can cost as much as parsing the bytes. Such
// buffers are taken aligned to 2 MiB and advised for the kernel's transparent huge pages,
// which it grants where they are enabled ("madvise" or "always") and ignores elsewhere. Small
// ones come from the heap as usual.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace tabrovia {

inline constexpr std::size_t huge_page_size = std::size_t{2} << 20;

// Whether AddressSanitizer watches this build, which keeps every buffer where it checks its
// bounds: GCC tells by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool address_sanitizer = true;
#else
inline constexpr bool address_sanitizer = false;
#endif
#else
inline constexpr bool address_sanitizer = false;
#endif

// `length` bytes (a multiple of huge_page_size) of fresh mapped memory, aligned to
// huge_page_size and advised for huge pages; freed by munmap. Not taken from the heap, whose
// other, small blocks would be given huge pages too once their memory was advised.
void* map_huge_pages(std::size_t length);

template <class T>
struct huge_page_allocator {
    using value_type = T;

    huge_page_allocator() = default;
    template <class U>
    huge_page_allocator(const huge_page_allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > (std::size_t(-1) - huge_page_size) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (!on_huge_pages(bytes)) return std::allocator<T>().allocate(n);
        return static_cast<T*>(map_huge_pages(rounded(bytes)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (!on_huge_pages(bytes)) return std::allocator<T>().deallocate(p, n);
        ::munmap(p, rounded(bytes));
    }

    template <class U>
    bool operator==(const huge_page_allocator<U>&) const noexcept {
        return true;
    }

private:
    static bool on_huge_pages(std::size_t bytes) {
        return !address_sanitizer && bytes >= huge_page_size;
    }
    static std::size_t rounded(std::size_t bytes) {
        return (bytes + huge_page_size - 1) / huge_page_size * huge_page_size;
    }
};

using huge_page_string = std::basic_string<char, std::char_traits<char>, huge_page_allocator<char>>;
template <class T>
using huge_page_vector = std::vector<T, huge_page_allocator<T>>;

}  // namespace tabrovia
