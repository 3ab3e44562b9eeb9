/*
 * Binds the libgsf and glib functions used for compound files to member pointers at run time, so
 * callers go through this object instead of linked symbols. The constructor takes all of them up
 * front, so a missing one shows before any file is touched; version() looks up its variables only
 * when asked.
 */
#include "gsf_library.h"

namespace tabrovia::xls {

gsf_library::gsf_library() : library_(TABROVIA_GSF_SONAME, "it is needed to read .xls workbooks") {
    library_.take(input_stdio_new, "gsf_input_stdio_new");
    library_.take(input_memory_new, "gsf_input_memory_new");
    library_.take(input_size, "gsf_input_size");
    library_.take(input_read, "gsf_input_read");
    library_.take(infile_msole_new, "gsf_infile_msole_new");
    library_.take(infile_num_children, "gsf_infile_num_children");
    library_.take(infile_name_by_index, "gsf_infile_name_by_index");
    library_.take(infile_child_by_index, "gsf_infile_child_by_index");
    // glib's, found through libgsf's own dependencies.
    library_.take(object_unref, "g_object_unref");
    library_.take(error_free, "g_error_free");
    library_.take(log_set_handler, "g_log_set_handler");
    library_.take(log_remove_handler, "g_log_remove_handler");
}

std::string gsf_library::version() const {
    std::string text;
    for (const char* part : {"libgsf_major_version", "libgsf_minor_version", "libgsf_micro_version"}) {
        const auto* number = static_cast<const int*>(library_.variable(part));
        if (!text.empty()) text += '.';
        // A missing variable becomes a question mark, so 1, 14 and no third part give "1.14.?".
        text += number ? std::to_string(*number) : "?";
    }
    return text;
}

}  // namespace tabrovia::xls
