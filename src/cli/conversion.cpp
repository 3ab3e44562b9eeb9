#include "conversion.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "sheet_listing.h"
#include "engines/workbook.h"
#include "field_edits.h"
#include "funcs/existing_target.h"
#include "funcs/sheet_range.h"
#include "funcs/sheet_table_name.h"
#include "funcs/sql_dump_file.h"
#include "funcs/table_without_data.h"
#include "funcs/myfuns.h"
#include "interrupt_watch.h"
#include "preview_print.h"
#include "run_report.h"
#include "server_target.h"
#include "several_workbooks.h"
#include "sheet_steps.h"
#include "table_name_check.h"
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
    // The names to choose from, so that a second try needs no --list-sheets; a workbook of
    // very many sheets gets the first few and a count.
    constexpr int listed = 20;
    std::string names;
    for (int i = 0; i < count && i < listed; ++i)
        names += (i == 0 ? ": \"" : ", \"") + sheets.names[static_cast<std::size_t>(i)] + "\"";
    if (count > listed) names += " and " + std::to_string(count - listed) + " more";
    throw std::runtime_error("there is no worksheet named or numbered \"" + wanted +
                             "\"; the workbook has " + std::to_string(count) + " worksheet" +
                             (count == 1 ? "" : "s") + names);
}

}  // namespace

// On a terminal, a sheet name's control characters are shown escaped; a pipe gets the names
// as they are.
void print_lines(const std::vector<std::string>& lines) {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    for (const std::string& line : lines) {
        std::fputs((terminal ? escape_controls(line) : line).c_str(), stdout);
        std::fputc('\n', stdout);
    }
}

namespace {

void print_fields(const FieldGrid& grid) {
    for (const field_row& row : grid.rows)
        std::fprintf(stdout, "%s\t%s\t%s\n", row.name.c_str(), row.type.c_str(),
                     row.length.c_str());
}

// The table name, refused by the rule it breaks, before the dump file is made.
bool dump_table_name_ok(terminal_window_values& window, const std::string& table,
                        const name_rule& rule) {
    const std::string fault = table_name_fault(table, rule);
    if (fault.empty()) return true;
    window.message(fault);
    return false;
}

}  // namespace

// The value check, unless --no-check: its problems on standard error, one a line, before
// anything is written or sent.
bool values_pass(myfuns& funs, terminal_window_values& window, const sheet_list& sheets,
                 const cli_options& options) {
    if (!options.run.check_values) return true;
    const check_report report = funs.check_values(sheets);
    if (report.passed()) return true;
    for (const problem_line& line : report.lines(remedy_words::command_line))
        window.message(line.text, line.where);
    window.message(std::string("nothing was ") + (options.output ? "written" : "sent") + ": " +
                   grouped(static_cast<long long>(report.found())) + " problem" +
                   (report.found() == 1 ? "" : "s") + " (--no-check lets the server decide)");
    return false;
}

// The worksheets to make tables of, by position: each named, every one, or the first.
std::vector<int> chosen_sheets(const cli_options& options, const sheet_list& sheets) {
    std::vector<int> chosen;
    if (options.all_sheets) {
        for (int i = 0; i < static_cast<int>(sheets.names.size()); ++i) chosen.push_back(i);
    } else if (options.sheets.empty()) {
        chosen.push_back(sheets.selected);
    } else {
        for (const std::string& wanted : options.sheets)
            chosen.push_back(find_sheet(sheets, wanted));
    }
    return chosen;
}

// Each chosen sheet's table name, filtered from the sheet's name as a typed table name is.
// Throws, naming the sheets, before anything is made when a name gives no valid table name
// or two give the same one: the second table would replace the first, or fail half-way.
std::vector<std::string> sheet_table_names(const sheet_list& sheets, const std::vector<int>& chosen,
                                           const cli_options& options) {
    const name_rule rule(options.run.names);
    std::vector<std::string> tables;
    for (const int i : chosen) {
        const std::string& sheet = sheets.names[static_cast<std::size_t>(i)];
        std::string table = sheet_table_name(sheet, options.table_prefix, rule);
        if (const std::string fault = table_name_fault(table, rule); !fault.empty())
            throw std::runtime_error("sheet \"" + sheet + "\" gives no table name (" + fault +
                                     "); give --table-prefix, such as t_, or convert it on its "
                                     "own with --sheet and --table");
        for (std::size_t k = 0; k < tables.size(); ++k)
            if (tables[k] == table)
                throw std::runtime_error(
                    "sheets \"" + sheets.names[static_cast<std::size_t>(chosen[k])] +
                    "\" and \"" + sheet + "\" both give the table name `" + table +
                    "`; convert one of them on its own with --sheet and --table");
        tables.push_back(std::move(table));
    }
    return tables;
}

// The field rows of the sheet that `sheets` selects, as the options ask for them; false when
// the workbook could not be read for them (the user has been told).
bool fields_of_sheet(const cli_options& options, terminal_window_values& window, myfuns& funs,
                     const sheet_list& sheets) {
    if (!funs.load_grid(window.fields, options.workbook, options.names, sheets)) return false;
    if (options.detect_types &&
        !funs.propose_types(window.fields, options.workbook, options.names, sheets))
        return false;
    for (const field_edit_option& edit : options.field_edits) apply_field_edit(window.fields, edit);
    return true;
}

// Where the rows would go into a table that is there: each field and the column it fills,
// printed; the mapping. None when the run would make its table.
std::optional<column_mapping> print_mapping(const cli_options& options,
                                            terminal_window_values& window) {
    if (!options.server || !into_existing(options.run.existing_table)) return std::nullopt;
    window.table_name = name_rule(options.run.names).filtered(window.table_name);
    if (!prepare_server(window, *options.server, options.run.existing_table, window.table_name))
        return std::nullopt;
    std::optional<column_mapping> target = existing_target(window);
    if (!target) return std::nullopt;
    std::vector<std::string> fields;
    for (const field_row& row : window.fields.rows) fields.push_back(row.name);
    window.end_progress_line();
    print_lines(mapping_lines(*target, fields));
    return target;
}

int run_of_sheet(const cli_options& options, terminal_window_values& window, myfuns& funs,
                 const sheet_list& sheets, sql_dump_file* dump, const interrupt_watch& signals) {
    if (options.show_fields) {
        window.end_progress_line();
        if (!print_mapping(options, window)) print_fields(window.fields);
        return 0;
    }
    if (options.preview_rows) {
        // The values in the forms of the columns they go into, where the table is there.
        const std::optional<column_mapping> target = print_mapping(options, window);
        if (target) std::fputc('\n', stdout);
        const std::vector<preview_row> rows =
            funs.preview(options.workbook, sheets, *options.preview_rows,
                         target ? &*target : nullptr);
        window.end_progress_line();
        if (window.notice_count() != 0) return 1;
        print_preview(stdout, window.fields, window.prefix, rows, terminal_width(stdout),
                      target ? &*target : nullptr);
        return 0;
    }

    const auto started = std::chrono::steady_clock::now();
    // From here a signal ends the run between statements, so that it can say what it left.
    const interrupt_watch::deferral noted(signals);
    if (options.output) {
        if (dump) {
            if (!values_pass(funs, window, sheets, options)) return 1;
            funs.dump_file(*dump, sheets);
        } else {
            const name_rule rule(options.run.names);
            if (!dump_table_name_ok(window, window.table_name, rule)) return 1;
            window.table_name = rule.filtered(window.table_name);
            if (!values_pass(funs, window, sheets, options)) return 1;
            funs.dump_file(*options.output, sheets);
        }
    } else {
        // Rows into a table that is there are checked against its columns: the database is
        // chosen first.
        const bool into_table = into_existing(options.run.existing_table);
        if (into_table && !prepare_server(window, *options.server, options.run.existing_table,
                                          window.table_name))
            return 1;
        if (!values_pass(funs, window, sheets, options)) return 1;
        if (!into_table && !prepare_server(window, *options.server, options.run.existing_table,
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

namespace {

// The table of the sheet that `sheets` selects, from its field rows on.
int table_of_sheet(const cli_options& options, terminal_window_values& window, myfuns& funs,
                   const sheet_list& sheets, const interrupt_watch& signals) {
    if (!fields_of_sheet(options, window, funs, sheets)) return 1;
    // The server road tests the table name only for existence, after the filter.
    if (!options.output) window.table_name = name_rule(options.run.names).filtered(window.table_name);
    return run_of_sheet(options, window, funs, sheets, nullptr, signals);
}

}  // namespace

int convert(const cli_options& options, terminal_window_values& window,
            const interrupt_watch& signals) {
    window.workbook_path = options.workbook;
    if (options.output && *options.output != "-") window.output_path = *options.output;
    window.export_options = options.run;
    window.names_in_first_row = options.names;
    window.table_name = options.table;
    window.prefix = options.prefix;
    // The server is reached, and the password asked for when one is needed, before the sheet
    // is read: reading a large sheet takes seconds, and the prompt should not wait for it.
    const bool to_server =
        options.server && !options.list_sheets && !options.show_fields && !options.preview_rows;
    // The fields and the preview of rows into a table that is there show where each goes.
    const bool shows_mapping = options.server && !options.list_sheets &&
                               (options.show_fields || options.preview_rows) &&
                               into_existing(options.run.existing_table);
    if (to_server || shows_mapping) connect_server(window, *options.server, signals);
    if (runs_several_tables(options)) return convert_several(options, window, signals);

    // One conversion opens its workbook once and streams each worksheet once: the sheet list,
    // the field proposal and the run share it. A pipe or standard input can be read only once.
    const std::shared_ptr<workbook> book = options.workbook == "-"
                                               ? open_workbook(STDIN_FILENO, options.workbook)
                                               : open_workbook(options.workbook);
    int active = -1;
    const sheet_opener open_sheet = [&](const std::string&, const sheet_list& sheets) {
        if (active != sheets.selected) {
            book->set_read_meter(&window.show_reading());
            activate_selected_sheet(*book, sheets);
            active = sheets.selected;
        }
        return book;
    };
    myfuns funs(window, open_sheet);

    sheet_list sheets;
    myfuns::loadsheets(*book, sheets);
    if (options.list_sheets) {
        print_lines(sheet_listing(*book));
        return 0;
    }
    sheets.selected = chosen_sheets(options, sheets).front();
    if (!options.show_fields && !options.preview_rows)
        if (const std::optional<std::string> refusal = funs.without_data(sheets)) {
            window.message(*refusal);
            return 1;
        }
    return table_of_sheet(options, window, funs, sheets, signals);
}

}  // namespace tabrovia
