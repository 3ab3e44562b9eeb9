#pragma once
// One invocation of tabrovia-convert: the wizard's road from workbook to dump file or server,
// with the command line in place of its pages.

#include "cli_options.h"
#include "terminal_window_values.h"

namespace tabrovia {

class interrupt_watch;

// Lists the sheets, shows the fields or converts, as `options` ask. Returns the exit status:
// 0, or 1 when a check or a run reported a failure as a notice (on standard error). Errors
// that the conversion functions pass on are thrown; run_interrupted after a signal.
int convert(const cli_options& options, terminal_window_values& window,
            const interrupt_watch& signals);

}  // namespace tabrovia
