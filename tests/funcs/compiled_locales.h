#pragma once
// System locales compiled by localedef into a private folder that LOCPATH points at, for as
// long as the object lives, so that tests see real locale data on machines that have only C.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tabrovia {

class compiled_locales {
public:
    // Each name as "de_DE.ISO-8859-1": the locale source, a dot, the character set.
    explicit compiled_locales(const std::vector<std::string>& names)
        : dir_(std::filesystem::temp_directory_path() /
               ("tabrovia_locales_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
        for (const std::string& name : names) {
            const std::size_t dot = name.find('.');
            const std::string command = "localedef -i " + name.substr(0, dot) + " -f " +
                                        name.substr(dot + 1) + " " + (dir_ / name).string() +
                                        " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return;
        }
        ready_ = true;
        setenv("LOCPATH", dir_.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // glibc's newlocale never frees the list it makes of LOCPATH
#endif
    }
    ~compiled_locales() {
        if (ready_) {
#if defined(__SANITIZE_ADDRESS__)
            __lsan_enable();
#endif
            unsetenv("LOCPATH");
        }
        std::filesystem::remove_all(dir_);
    }
    compiled_locales(const compiled_locales&) = delete;
    compiled_locales& operator=(const compiled_locales&) = delete;

    // False when localedef or the locale sources are missing.
    bool ready() const { return ready_; }

private:
    std::filesystem::path dir_;
    bool ready_ = false;
};

}  // namespace tabrovia
