#pragma once
// Runs tabrovia-convert as a child process and collects what it printed and its exit status.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_files.h"

namespace tabrovia::test {

struct process_result {
    int status = -1;  // exit status; -1 when the child did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// The child runs in a session of its own, without a controlling terminal, with standard input
// from /dev/null and TABROVIA_PASSWORD unset unless `env` sets it.
process_result run_convert(const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env = {});

// Runs it on a terminal of its own (a pseudo-terminal) `columns` wide with TABROVIA_PASSWORD
// unset: waits for `prompt` to appear, calls `at_prompt`, types `typed`, and collects
// everything the terminal showed in `out` (standard output and error together).
process_result run_convert_on_terminal(const std::vector<std::string>& args,
                                       const std::string& prompt, const std::string& typed,
                                       const std::function<void()>& at_prompt = [] {},
                                       unsigned short columns = 80);

bool file_exists(const std::string& path);

}  // namespace tabrovia::test
