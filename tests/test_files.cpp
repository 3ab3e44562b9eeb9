/*
 * Gives a test a uniquely named folder that goes away with its object, and reads files back byte
 * for byte.
 */
#include "test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tabrovia::test {

temp_dir::temp_dir() {
    std::string pattern = ::testing::TempDir() + "tabrovia-XXXXXX";
    // mkdtemp writes the final name over the X's in `pattern`, so the path is taken afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

temp_dir::~temp_dir() {
    // With an error_code a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace tabrovia::test
