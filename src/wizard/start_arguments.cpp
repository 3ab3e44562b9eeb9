#include "start_arguments.h"

namespace tabrovia {

start_arguments read_start_arguments(const std::vector<std::string>& arguments) {
    start_arguments result;
    std::vector<std::string> files;
    bool options_end = false;
    for (const std::string& argument : arguments) {
        if (options_end || argument == "-" || argument.empty() || argument[0] != '-') {
            files.push_back(argument);
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "-h" || argument == "--help") {
            return {start_arguments::request::help, {}, {}};
        } else if (argument == "-V" || argument == "--version") {
            return {start_arguments::request::version, {}, {}};
        } else if (result.message.empty()) {
            result.message = "unknown option \"" + argument + "\"";
        }
    }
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
