#include "gsf_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tabrovia::xls {

namespace {

// What went wrong, with the loader's reason, taken before anything else asks the loader.
std::runtime_error failure(const std::string& what) {
    const char* why = dlerror();
    return std::runtime_error(std::string(TABROVIA_GSF_SONAME) + " " + what +
                              (why ? std::string(": ") + why : std::string()) +
                              " (it is needed to read .xls workbooks)");
}

}  // namespace

// Never unloaded: glib's types, once registered, can't be taken back.
gsf_library::gsf_library() : handle_(dlopen(TABROVIA_GSF_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!handle_) throw failure("cannot be loaded");
    take(input_stdio_new, "gsf_input_stdio_new");
    take(input_memory_new, "gsf_input_memory_new");
    take(input_size, "gsf_input_size");
    take(input_read, "gsf_input_read");
    take(infile_msole_new, "gsf_infile_msole_new");
    take(infile_num_children, "gsf_infile_num_children");
    take(infile_name_by_index, "gsf_infile_name_by_index");
    take(infile_child_by_index, "gsf_infile_child_by_index");
    // glib's, found through libgsf's own dependencies.
    take(object_unref, "g_object_unref");
    take(error_free, "g_error_free");
    take(log_set_handler, "g_log_set_handler");
    take(log_remove_handler, "g_log_remove_handler");
}

gsf_library::~gsf_library() { dlclose(handle_); }

template <class Function>
void gsf_library::take(Function& entry, const char* name) {
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        const std::runtime_error error = failure(std::string("has no ") + name);
        dlclose(handle_);
        throw error;
    }
    entry = reinterpret_cast<Function>(symbol);
}

std::string gsf_library::version() const {
    std::string text;
    for (const char* part : {"libgsf_major_version", "libgsf_minor_version", "libgsf_micro_version"}) {
        const auto* number = static_cast<const int*>(dlsym(handle_, part));
        if (!text.empty()) text += '.';
        text += number ? std::to_string(*number) : "?";
    }
    return text;
}

}  // namespace tabrovia::xls
