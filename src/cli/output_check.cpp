/*
 * Compares the output path with each workbook in turn and throws at the first match, while the
 * workbook is still intact.
 */
#include "output_check.h"

#include <unistd.h>

#include "funcs/same_file.h"

namespace tabrovia {

void check_output_spares_workbook(const cli_options& options) {
    if (!options.output) return;
    const std::string& output = *options.output;
    for (const std::string& workbook : options.workbooks) {
        // A workbook given as "-" has no path, so standard input's descriptor is compared instead.
        const bool over_workbook = workbook == "-" ? same_file(output, STDIN_FILENO)
                                                   : same_file(output, workbook);
        if (over_workbook)
            throw usage_error("the output file \"" + output + "\" is the workbook itself; "
                              "writing the script there would destroy the workbook");
    }
}

}  // namespace tabrovia
