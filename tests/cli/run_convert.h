#pragma once
// Runs tabrovia-convert as a child process and collects what it printed and its exit status.

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Runs it on a terminal of its own (a pseudo-terminal) with TABROVIA_PASSWORD unset: waits
// for `prompt` to appear, calls `at_prompt`, types `typed`, and collects everything the
// terminal showed in `out` (standard output and error together).
process_result run_convert_on_terminal(const std::vector<std::string>& args,
                                       const std::string& prompt, const std::string& typed,
                                       const std::function<void()>& at_prompt = [] {});

// A fresh, empty folder for one test's files, removed with everything in it at the end.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole content of a file; throws when it can't be read.
std::string read_file(const std::string& path);

bool file_exists(const std::string& path);

}  // namespace tabrovia::test
