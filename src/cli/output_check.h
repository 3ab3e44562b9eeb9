#pragma once
// The checks of a command line against the files it names, made before anything is read or
// written.

#include "cli_options.h"

namespace tabrovia {

// Throws usage_error when -o names a workbook given (or the file standard input reads,
// for "-"): the script would replace the workbook it is made from.
void check_output_spares_workbook(const cli_options& options);

}  // namespace tabrovia
