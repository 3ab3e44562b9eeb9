#pragma once
// Several sheets' tables all or nothing ("All or nothing" with several sheets chosen), as
// tabrovia-convert --atomic does with several sheets: every table's rows go first into a work
// table of its own (new or replacing tables), or within one transaction (appended rows); one
// RENAME TABLE, or the COMMIT, then puts every table in place at once. A failure before that
// leaves every table as it was; a script does the same in its statements.

#include <functional>
#include <string>
#include <vector>

#include "several_sheets.h"

namespace tabrovia {

class main_window_values;

// Called before each job's rows, with its position in the jobs.
using joint_step = std::function<void(std::size_t job)>;

// Every job's statements into the script at `path`, under the window's settings.
void joint_script(main_window_values& window, const std::string& path,
                  const std::vector<sheet_job>& jobs, const joint_step& before_job);

// Every job's rows onto the window's connection, under the window's settings. Throws, before
// anything is sent, for the modes that go a table at a time (Truncate and the keyed ones), and
// for rows to append to a table whose engine could not take them back.
void joint_transfer(main_window_values& window, const std::vector<sheet_job>& jobs,
                    const joint_step& before_job);

}  // namespace tabrovia
