#include "conversion.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "field_edits.h"
#include "funcs/myfuns.h"
#include "interrupt_watch.h"
#include "run_report.h"
#include "server_target.h"
#include "terminal_text.h"

namespace tabrovia {

namespace {

// The worksheet by exact name, else by 1-based position.
int find_sheet(const sheet_list& sheets, const std::string& wanted) {
    const int count = static_cast<int>(sheets.names.size());
    for (int i = 0; i < count; ++i)
        if (sheets.names[static_cast<std::size_t>(i)] == wanted) return i;
    if (!wanted.empty() && myfuns::isnumeric(wanted) && wanted.size() <= 9) {
        const int position = std::stoi(wanted);
        if (position >= 1 && position <= count) return position - 1;
    }
    throw std::runtime_error("there is no worksheet named or numbered \"" + wanted +
                             "\"; the workbook has " + std::to_string(count) + " worksheet" +
                             (count == 1 ? "" : "s"));
}

// On a terminal, a sheet name's control characters are shown escaped; a pipe gets the names
// as they are.
void print_lines(const std::vector<std::string>& lines) {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    for (const std::string& line : lines) {
        std::fputs((terminal ? escape_controls(line) : line).c_str(), stdout);
        std::fputc('\n', stdout);
    }
}

void print_fields(const FieldGrid& grid) {
    for (const field_row& row : grid.rows)
        std::fprintf(stdout, "%s\t%s\t%s\n", row.name.c_str(), row.type.c_str(),
                     row.length.c_str());
}

// The checks of Next on the table page before the dump file is chosen.
bool dump_table_name_ok(main_window_values& window, const std::string& table) {
    if (table.empty()) {
        window.notice("Please input the Mysql Table Name");
        return false;
    }
    if (!myfuns::valid_start(table)) {
        window.notice("Please input a valid Mysql Table Name");
        return false;
    }
    return true;
}

// The value check, unless --no-check: its problems on standard error, one a line, before
// anything is written or sent.
bool values_pass(myfuns& funs, terminal_window_values& window, const sheet_list& sheets,
                 const cli_options& options) {
    if (!options.run.check_values) return true;
    const check_report report = funs.check_values(sheets);
    if (report.passed()) return true;
    for (const problem_line& line : report.lines()) window.message(line.text, line.where);
    window.message(std::string("nothing was ") + (options.output ? "written" : "sent") + ": " +
                   grouped(static_cast<long long>(report.found())) + " problem" +
                   (report.found() == 1 ? "" : "s") + " (--no-check lets the server decide)");
    return false;
}

}  // namespace

int convert(const cli_options& options, terminal_window_values& window,
            const interrupt_watch& signals) {
    window.workbook_path = options.workbook;
    window.export_options = options.run;
    window.names_in_first_row = options.names;
    window.table_name = options.table;
    window.prefix = options.prefix;
    // The server is reached, and the password asked for when one is needed, before the sheet
    // is read: reading a large sheet takes seconds, and the prompt should not wait for it.
    const bool to_server = options.server && !options.list_sheets && !options.show_fields;
    if (to_server) connect_server(window, *options.server, signals);

    // One conversion opens its workbook once and streams its worksheet once: the sheet list,
    // the field proposal and the run share it. A pipe or standard input can be read only once.
    const std::shared_ptr<workbook> book = options.workbook == "-"
                                               ? open_workbook(STDIN_FILENO, options.workbook)
                                               : open_workbook(options.workbook);
    bool activated = false;
    myfuns funs(window, [&](const std::string&, const sheet_list& sheets) {
        if (!activated) {
            book->set_read_meter(&window.show_reading());
            activate_selected_sheet(*book, sheets);
        }
        activated = true;
        return book;
    });

    sheet_list sheets;
    myfuns::loadsheets(*book, sheets);
    if (options.list_sheets) {
        print_lines(sheets.names);
        return 0;
    }
    if (options.sheet) sheets.selected = find_sheet(sheets, *options.sheet);

    if (!funs.load_grid(window.fields, options.workbook, options.names, sheets)) return 1;
    if (options.detect_types &&
        !funs.propose_types(window.fields, options.workbook, options.names, sheets))
        return 1;
    for (const field_edit_option& edit : options.field_edits) apply_field_edit(window.fields, edit);
    if (options.show_fields) {
        window.end_progress_line();
        print_fields(window.fields);
        return 0;
    }

    const auto started = std::chrono::steady_clock::now();
    // From here a signal ends the run between statements, so that it can say what it left.
    const interrupt_watch::deferral noted(signals);
    if (options.output) {
        if (!dump_table_name_ok(window, window.table_name)) return 1;
        window.table_name = myfuns::spchar_filter(window.table_name);
        if (!values_pass(funs, window, sheets, options)) return 1;
        funs.dump_file(*options.output, sheets);
    } else {
        // The server road tests the table name only for existence, after the filter.
        window.table_name = myfuns::spchar_filter(window.table_name);
        if (!values_pass(funs, window, sheets, options)) return 1;
        if (!prepare_server(window, *options.server, options.run.existing_table,
                            window.table_name))
            return 1;
        funs.start_transfer(sheets);
    }
    // A run reports a workbook it could not open as a notice, then completes.
    if (window.notice_count() != 0) return 1;
    if (!options.quiet)
        window.say(success_line(options, window, std::chrono::steady_clock::now() - started));
    return 0;
}

}  // namespace tabrovia
