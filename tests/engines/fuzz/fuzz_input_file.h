#pragma once
// The file a fuzz target hands its inputs over in: the readers open workbooks by path.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tabrovia::fuzzing {

// A file of this process's own, made on first use and rewritten for every input.
inline const std::string& input_file() {
    static const std::string path = [] {
        std::string name = "/tmp/tabrovia_fuzz_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) std::abort();
        close(fd);
        return name;
    }();
    return path;
}

inline void write_input_file(const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(input_file().c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace tabrovia::fuzzing
