/*
 * Turns command-line arguments into a plain result and leaves printing and exiting to the caller.
 * One function drops the options Qt handles itself, the other classifies what is left; run in that
 * order, Qt's options are not reported as unknown.
 */
#include "start_arguments.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string_view>

namespace tabrovia {

start_arguments read_start_arguments(const std::vector<std::string>& arguments) {
    start_arguments result;
    std::vector<std::string> files;
    bool options_end = false;
    for (const std::string& argument : arguments) {
        // An empty argument and a lone "-" count as file names; testing for empty first keeps
        // argument[0] on a real character.
        if (options_end || argument == "-" || argument.empty() || argument[0] != '-') {
            files.push_back(argument);
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "-h" || argument == "--help") {
            // Returning at once drops files and errors gathered so far: "--bad --help" still gives
            // help.
            return {start_arguments::request::help, {}, {}};
        } else if (argument == "-V" || argument == "--version") {
            return {start_arguments::request::version, {}, {}};
        } else if (result.message.empty()) {
            // Only the first unknown option is kept, and the loop goes on because a later help or
            // version request outranks it.
            result.message = "unknown option \"" + argument + "\"";
        }
    }
    // An unknown option takes precedence over a surplus of files.
    if (result.message.empty() && files.size() > 1)
        result.message = "only one workbook may be given, not " + std::to_string(files.size());
    if (!result.message.empty()) {
        result.what = start_arguments::request::usage_error;
        return result;
    }
    if (!files.empty())
        result.workbook = files.front();
    return result;
}

std::vector<std::string> without_window_system_options(const std::vector<std::string>& arguments) {
    // Qt's, its X11 platform's and its widgets' options; those of the first row take a value.
    static const std::set<std::string, std::less<>> with_value = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
        "-geometry", "-qwindowtitle", "-title", "-qwindowicon", "-icon", "-session", "-display",
        "-name", "-visual", "-style", "-stylesheet"};
    static const std::set<std::string, std::less<>> alone = {
        "-reverse", "-widgetcount", "-nograb", "-dograb", "-testability"};
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The "--" is copied too, so that read_start_arguments still takes everything after it
            // as file names.
            rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        // Qt reads "--platform" as "-platform", and "-style=Fusion" as "-style Fusion".
        std::string_view name = argument;
        // Only the lookup name is trimmed: "--style=Fusion" becomes "-style", while an argument
        // that is kept goes out unchanged.
        if (name.starts_with("--")) name.remove_prefix(1);
        const bool inline_value = name.find('=') != std::string_view::npos;
        name = name.substr(0, name.find('='));
        if (name == "-qmljsdebugger" || alone.contains(name))
            continue;
        if (with_value.contains(name)) {
            // "-platform offscreen" skips two arguments, "-platform=offscreen" one. As the last
            // argument, the option just ends the loop.
            if (!inline_value) ++i;
            continue;
        }
        rest.push_back(argument);
    }
    return rest;
}

std::string start_help_text() {
    return "usage: tabrovia [WORKBOOK]\n"
           "Turns one worksheet of an .xls or .xlsx workbook into a MySQL table, as a .SQL\n"
           "script or straight onto a server, one step of a wizard at a time.\n"
           "\n"
           "  WORKBOOK       start with this workbook chosen, its worksheets listed\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n";
}

}  // namespace tabrovia
