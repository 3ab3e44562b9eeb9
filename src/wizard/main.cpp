// Start-up: help, version and usage errors before any window (they need no display), then the
// application, the main window and the Edit Field dialog; the message loop runs until Close or
// the window's close box ends it. What the window remembers between runs it reads and writes
// itself.

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <string>
#include <vector>

#include "display_check.h"
#include "edit_grid/edit_grid.h"
#include "funcs/version_text.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "start_arguments.h"
#include "tabrovia_application.h"
#include "tahoma_font.h"

namespace {

std::vector<std::string> arguments_after_name(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// The open dialog gives full paths; a workbook named on the command line is shown the same way.
QString given_workbook_path(const std::string& argument) {
    return QFileInfo(QFile::decodeName(argument.c_str())).absoluteFilePath();
}

int usage_error(const tabrovia::start_arguments& arguments) {
    std::fprintf(stderr, "tabrovia: %s\nTry 'tabrovia --help'.\n", arguments.message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using tabrovia::start_arguments;
    // Everything is judged before the application opens a display, so that help, the version
    // and a usage error need none.
    const start_arguments early = tabrovia::read_start_arguments(
        tabrovia::without_window_system_options(arguments_after_name(argc, argv)));
    if (early.what == start_arguments::request::usage_error)
        return usage_error(early);
    if (early.what == start_arguments::request::help) {
        std::fputs(tabrovia::start_help_text().c_str(), stdout);
        return 0;
    }
    if (early.what == start_arguments::request::version) {
        std::fputs(tabrovia::version_text("tabrovia").c_str(), stdout);
        return 0;
    }

    if (!tabrovia::has_display(arguments_after_name(argc, argv))) {
        std::fputs(tabrovia::no_display_line, stderr);
        return 2;
    }

    tabrovia::qt_dialogs dialogs;
    tabrovia::tabrovia_application app(argc, argv, dialogs);
    // The application took the windowing system's own options out of argv; the rest is ours.
    const start_arguments arguments = tabrovia::read_start_arguments(arguments_after_name(argc, argv));
    if (arguments.what == start_arguments::request::usage_error)
        return usage_error(arguments);
    tabrovia::load_tahoma_faces();

    tabrovia::TForm4 form4(dialogs);
    tabrovia::Teditgrid editgrid(dialogs, &form4);
    form4.set_editgrid(editgrid);
    form4.show();
    if (!arguments.workbook.empty())
        form4.choose_workbook_when_shown(given_workbook_path(arguments.workbook));
    return QApplication::exec();
}
