#pragma once
// Runs tabrovia-convert as a child process and collects what it printed and its exit status.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_files.h"
#include "test_server.h"

namespace tabrovia::test {

struct process_result {
    int status = -1;  // exit status; -1 when the child did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// The child runs in a session of its own, without a controlling terminal, with standard input
// from `input` (/dev/null unless given) and TABROVIA_PASSWORD unset unless `env` sets it.
// `meanwhile`, when given, runs on a thread of its own with the child's pid while the child
// runs (to signal it).
process_result run_convert(const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env = {},
                           const std::string& input = "/dev/null",
                           const std::function<void(int pid)>& meanwhile = {});

// Runs it on a terminal of its own (a pseudo-terminal) `columns` wide with TABROVIA_PASSWORD
// unset: waits for `prompt` to appear, calls `at_prompt`, types `typed`, and collects
// everything the terminal showed in `out` (standard output and error together).
process_result run_convert_on_terminal(const std::vector<std::string>& args,
                                       const std::string& prompt, const std::string& typed,
                                       const std::function<void()>& at_prompt = [] {},
                                       unsigned short columns = 80);

// Runs it on a terminal of its own as above, and sends SIGINT once `prompt` appears; `echo`
// tells whether the terminal echoes again once the child has exited.
struct interrupted_prompt {
    process_result result;
    bool echo_during_prompt = true;
    bool echo_after = false;
};
interrupted_prompt interrupt_at_prompt(const std::vector<std::string>& args,
                                       const std::string& prompt);

bool file_exists(const std::string& path);

// A `meanwhile` for run_convert that sends `signal` to the child once `ready` holds (asked
// every 20 ms), or after a minute.
std::function<void(int pid)> signal_when(std::function<bool()> ready, int signal);
// Runs it against `database` of the test server, with the server's password and the C locale.
process_result run_convert_on(const test_server& server, const std::string& database,
                              const std::vector<std::string>& more);

}  // namespace tabrovia::test
