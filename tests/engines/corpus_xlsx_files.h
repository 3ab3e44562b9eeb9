#pragma once
// The .xlsx and .xlsm workbooks of the shared corpus, sorted by path; none when the corpus is
// absent (the tests that read them then skip, saying why).

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tabrovia::test {

inline std::vector<std::string> corpus_xlsx_files() {
    namespace fs = std::filesystem;
    std::vector<std::string> books;
    const fs::path dir{TABROVIA_CORPUS_DIR};
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".xlsx" || ext == ".xlsm") books.push_back(entry.path().string());
        }
    std::sort(books.begin(), books.end());
    return books;
}

}  // namespace tabrovia::test
