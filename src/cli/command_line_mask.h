#pragma once
// -pSECRET as others see it in the process list (ps, /proc/PID/cmdline): "-px", whatever the
// secret's length. Filling it with x's, as the mariadb client does, still shows its length.

#include <cstddef>

namespace tabrovia {

// Overwrites the `size` characters of the secret at `secret`, inside one of argv's strings,
// and rewrites the process's command line so that the secret shows as one "x". Called once
// the arguments are parsed: the strings argv points to hold other text afterwards.
void mask_secret_argument(int argc, char* argv[], char* secret, std::size_t size);

}  // namespace tabrovia
