#pragma once
// A run of several tables from one workbook or several: each chosen sheet of each workbook
// into a table of its own, or with --into every one into the same table, and the column of
// --source-column. Every table the server would refuse and every value are found before the
// first table is written; with --atomic no table changes unless every one does.

#include "cli_options.h"
#include "terminal_window_values.h"

namespace tabrovia {

class interrupt_watch;

// Whether the options ask for more than one sheet's table, a table of several sheets, or the
// column of --source-column.
bool runs_several_tables(const cli_options& options);

// Converts as convert() does, once the server is reached where one is named. Returns the exit
// status; throws as convert() does.
int convert_several(const cli_options& options, terminal_window_values& window,
                    const interrupt_watch& signals);

}  // namespace tabrovia
