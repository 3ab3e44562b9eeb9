#pragma once
// Overwriting a secret in place before its memory is given back, so that a password does not
// linger in freed heap blocks (or in the process's argument strings) for a core dump or a
// debugger to find.

#include <cstddef>
#include <string>

namespace tabrovia {

inline void wipe_secret(char* p, std::size_t n) {
    // volatile: the stores must happen although nothing reads the memory again.
    volatile char* v = p;
    while (n--) *v++ = 0;
}

inline void wipe_secret(std::string& s) {
    wipe_secret(s.data(), s.size());
    s.clear();
}

// Wipes a secret when the scope ends, however it ends.
struct wiped_at_exit {
    std::string& secret;
    ~wiped_at_exit() { wipe_secret(secret); }
};

}  // namespace tabrovia
