#pragma once
// A shared library loaded when a run first needs it (dlopen) rather than when the program
// starts, for the libraries that only some runs use. It is loaded for good (RTLD_NODELETE):
// the libraries concerned keep process-wide state (GObject types, client plugins, OpenSSL)
// that can't be unloaded; another instance finds it loaded.

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tabrovia {

class loaded_library {
public:
    // `soname` as the linker would record it; `needed_for` ends the error message.
    loaded_library(const char* soname, const char* needed_for)
        : soname_(soname), needed_for_(needed_for),
          handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
        if (!handle_) throw failure("cannot be loaded");
    }
    ~loaded_library() { dlclose(handle_); }
    loaded_library(const loaded_library&) = delete;
    loaded_library& operator=(const loaded_library&) = delete;

    // Sets `entry` to the library's function `name`, found in the library or in those it
    // depends on; throws when there is none.
    template <class Function>
    void take(Function& entry, const char* name) const {
        void* symbol = dlsym(handle_, name);
        if (!symbol) throw failure(std::string("has no ") + name);
        entry = reinterpret_cast<Function>(symbol);
    }

    // The library's variable `name`, or null.
    const void* variable(const char* name) const { return dlsym(handle_, name); }

private:
    // What went wrong, with the loader's reason.
    std::runtime_error failure(const std::string& what) const {
        const char* why = dlerror();
        return std::runtime_error(soname_ + " " + what +
                                  (why ? std::string(": ") + why : std::string()) + " (" +
                                  needed_for_ + ")");
    }

    std::string soname_;
    std::string needed_for_;
    void* handle_;
};

}  // namespace tabrovia
