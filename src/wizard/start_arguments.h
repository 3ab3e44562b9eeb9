#pragma once
// What the window program's command line asks for: help, the version, or a start with or
// without a workbook. `tabrovia FILE` is how a desktop's "Open with" hands a workbook over.

#include <string>
#include <vector>

namespace tabrovia {

struct start_arguments {
    enum class request { run, help, version, usage_error };
    request what = request::run;
    std::string workbook;  // empty: start with no workbook chosen
    std::string message;   // what is wrong, for usage_error
};

// Reads the arguments after the program name. Help and version win over anything else
// before "--", so that they work even beside options that only the windowing system knows;
// after "--" every argument is a file name.
start_arguments read_start_arguments(const std::vector<std::string>& arguments);

// The arguments without the windowing system's own options and their values ("-platform
// offscreen", "-display :1", "--style=Fusion"), which Qt takes out itself, but only once a
// display is open: read so, the rest can be judged before anything needs one.
std::vector<std::string> without_window_system_options(const std::vector<std::string>& arguments);

std::string start_help_text();

}  // namespace tabrovia
