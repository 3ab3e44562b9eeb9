// tabrovia-convert: one worksheet of an .xls/.xlsx workbook into a MySQL table, as a .SQL
// script file or straight onto a server. Exit status 0 on success, 1 on any failure, 2 on a
// usage error.

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "cli_options.h"
#include "conversion.h"
#include "funcs/version_text.h"
#include "interrupt_watch.h"
#include "output_check.h"
#include "run_report.h"
#include "terminal_text.h"
#include "terminal_window_values.h"

int main(int argc, char* argv[]) {
    using namespace tabrovia;
    cli_options options;
    try {
        options = parse_cli_options(argc, argv);
        check_output_spares_workbook(options);
    } catch (const usage_error& e) {
        std::fprintf(stderr, "tabrovia-convert: %s\nTry 'tabrovia-convert --help'.\n",
                     escape_controls(e.what()).c_str());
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
    if (options.server && options.server->password)
        std::fputs("tabrovia-convert: [Warning] Using a password on the command line interface "
                   "can be insecure.\n",
                   stderr);

    // Before any thread starts: they all leave the signals to the watch.
    const interrupt_watch signals;
    // With "-o -" on a terminal, the script itself fills the screen: a bar would tear it.
    const bool script_on_terminal = options.output == "-" && ::isatty(STDOUT_FILENO) == 1;
    const bool show_progress =
        !options.quiet && ::isatty(STDERR_FILENO) == 1 && !script_on_terminal;
    terminal_window_values window(show_progress ? stderr : nullptr, signals);
    window.verbose = options.verbose;
    int status = 1;
    try {
        status = convert(options, window, signals);
    } catch (const run_interrupted& e) {
        window.message(e.what());
        status = 128 + e.signal;
    } catch (const std::exception& e) {
        window.report(e);
    }
    if (status != 0) {
        if (const std::string left = rows_left_line(options, window); !left.empty())
            window.say(left);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        window.message("could not write to standard output");
        status = 1;
    }
    return status;
}
