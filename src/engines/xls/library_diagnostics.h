#pragma once
// libgsf reports what it finds wrong in a damaged compound file on the console (g_log
// CRITICAL and WARNING messages of its own checks), which would reach the user's terminal raw
// and out of place. While a library_diagnostics lives, those messages are kept instead, so
// that the reader's error can tell them once, in its message naming the file.

#include <glib.h>

#include <string>
#include <utility>
#include <vector>

namespace tabrovia::xls {

class gsf_library;

class library_diagnostics {
public:
    explicit library_diagnostics(const gsf_library& gsf);
    ~library_diagnostics();
    library_diagnostics(const library_diagnostics&) = delete;
    library_diagnostics& operator=(const library_diagnostics&) = delete;

    // " (libgsf: FIRST MESSAGE)", or empty when the library said nothing. The first message
    // is the one that tells the cause; those after it follow from it.
    std::string told() const;

private:
    static void keep(const gchar* domain, GLogLevelFlags level, const gchar* message,
                     gpointer self);

    const gsf_library& gsf_;
    std::vector<std::pair<const char*, guint>> handlers_;
    std::string first_;
};

}  // namespace tabrovia::xls
