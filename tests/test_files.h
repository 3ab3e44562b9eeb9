#pragma once
// Files of one test: a fresh folder removed at the end, and whole-file reads.

#include <string>

namespace tabrovia::test {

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

}  // namespace tabrovia::test
