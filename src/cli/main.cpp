// tabrovia-convert: one worksheet of an .xls/.xlsx workbook into a MySQL table, as a .SQL
// script file or straight onto a server. Exit status 0 on success, 1 on any failure, 2 on a
// usage error.

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "error_location.h"
#include "cli_options.h"
#include "conversion.h"
#include "funcs/version_text.h"
#include "terminal_window_values.h"

int main(int argc, char* argv[]) {
    using namespace tabrovia;
    cli_options options;
    try {
        options = parse_cli_options(argc, argv);
    } catch (const usage_error& e) {
        std::fprintf(stderr, "tabrovia-convert: %s\nTry 'tabrovia-convert --help'.\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(version_text("tabrovia-convert").c_str(), stdout);
        return 0;
    }

    // With "-o -" on a terminal, the script itself fills the screen: a bar would tear it.
    const bool script_on_terminal = options.output == "-" && ::isatty(STDOUT_FILENO) == 1;
    const bool show_progress =
        !options.quiet && ::isatty(STDERR_FILENO) == 1 && !script_on_terminal;
    terminal_window_values window(show_progress ? stderr : nullptr);
    int status = 1;
    try {
        status = convert(options, window);
    } catch (const conversion_error& e) {
        window.message(e.what(), error_location(e));
    } catch (const std::exception& e) {
        window.message(e.what());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        window.message("could not write to standard output");
        status = 1;
    }
    return status;
}
