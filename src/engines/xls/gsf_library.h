#pragma once
// libgsf, loaded when an .xls workbook is first opened rather than when the program starts.
// With glib, gio and libxml2 behind it, loading it takes longer than a small workbook takes to
// read, and an .xlsx workbook or a program that reads none needs none of it. The library
// stays loaded once it is; what is taken from it is the few entry points the compound-file
// reading and its diagnostics call.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <string>

#include "../loaded_library.h"

namespace tabrovia::xls {

class gsf_library {
public:
    // Loads the library, or finds it loaded; throws std::runtime_error naming it when it can't
    // be loaded or lacks an entry point.
    gsf_library();

    decltype(&gsf_input_stdio_new) input_stdio_new;
    decltype(&gsf_input_memory_new) input_memory_new;
    decltype(&gsf_input_size) input_size;
    decltype(&gsf_input_read) input_read;
    decltype(&gsf_infile_msole_new) infile_msole_new;
    decltype(&gsf_infile_num_children) infile_num_children;
    decltype(&gsf_infile_name_by_index) infile_name_by_index;
    decltype(&gsf_infile_child_by_index) infile_child_by_index;
    decltype(&g_object_unref) object_unref;
    decltype(&g_error_free) error_free;
    decltype(&g_log_set_handler) log_set_handler;
    decltype(&g_log_remove_handler) log_remove_handler;

    // "1.14.50": the version of the library loaded.
    std::string version() const;

private:
    loaded_library library_;
};

}  // namespace tabrovia::xls
