#pragma once
// The steps from a worksheet to its table that a run of one table and a run of several
// tables share.

#include <string>
#include <vector>

#include "cli_options.h"
#include "funcs/myfuns.h"
#include "terminal_window_values.h"

namespace tabrovia {

class interrupt_watch;
class sql_dump_file;

// Prints each line on standard output; on a terminal, control characters escaped.
void print_lines(const std::vector<std::string>& lines);

// The worksheets to make tables of, by position: each named, every one, or the first.
// Throws naming the sheets there are when a named one is not.
std::vector<int> chosen_sheets(const cli_options& options, const sheet_list& sheets);

// Each chosen sheet's table name, filtered from the sheet's name as a typed table name is.
// Throws, naming the sheets, when a name gives no valid table name or two give the same one.
// Their names keep the letters of --name-letters, after --table-prefix.
std::vector<std::string> sheet_table_names(const sheet_list& sheets, const std::vector<int>& chosen,
                                           const cli_options& options);

// The field rows of the sheet that `sheets` selects, as the options ask for them, into
// window.fields; false when the workbook could not be read for them (the user has been told).
bool fields_of_sheet(const cli_options& options, terminal_window_values& window, myfuns& funs,
                     const sheet_list& sheets);

// The value check, unless --no-check: false after its problems are on standard error.
bool values_pass(myfuns& funs, terminal_window_values& window, const sheet_list& sheets,
                 const cli_options& options);

// The table of the sheet that `sheets` selects under window.fields: the fields printed, a
// preview, or the run into `dump` (a file that several tables share) or `options.output`, else
// onto the server. Returns the exit status.
int run_of_sheet(const cli_options& options, terminal_window_values& window, myfuns& funs,
                 const sheet_list& sheets, sql_dump_file* dump, const interrupt_watch& signals);

}  // namespace tabrovia
