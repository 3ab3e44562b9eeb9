#include "command_line_mask.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engines/mysql/secret_wipe.h"

namespace tabrovia {

void mask_secret_argument(int argc, char* argv[], char* secret, std::size_t size) {
    // The kernel shows the argument area, the strings one after another each with its NUL;
    // getopt_long may have put argv's pointers in another order.
    std::vector<char*> args(argv, argv + argc);
    std::sort(args.begin(), args.end(), std::less<>());
    bool one_area = !args.empty();
    for (std::size_t i = 1; one_area && i < args.size(); ++i)
        one_area = args[i] == args[i - 1] + std::strlen(args[i - 1]) + 1;
    std::string title;
    if (one_area && size > 1) {
        for (char* arg : args) {
            if (!title.empty()) title += ' ';
            const std::size_t length = std::strlen(arg);
            if (secret >= arg && secret < arg + length) {
                title.append(arg, static_cast<std::size_t>(secret - arg));
                title += 'x';
                title.append(secret + size);
            } else {
                title.append(arg, length);
            }
        }
    }
    wipe_secret(secret, size);
    std::fill(secret, secret + size, 'x');
    if (title.empty()) return;

    char* const start = args.front();
    char* const end = args.back() + std::strlen(args.back()) + 1;
    // The title is shorter than the area by the secret's length less one. With the area's
    // last byte not NUL, the kernel shows the area as a title set by the program, up to its
    // first NUL (as setproctitle does), so that the NULs after it tell nothing either.
    std::memcpy(start, title.c_str(), title.size() + 1);
    std::fill(start + title.size() + 1, end, '\0');
    end[-1] = ' ';
    wipe_secret(title);
}

}  // namespace tabrovia
