// Every workbook of the shared corpus, read through open_workbook and compared, cell by cell,
// with what independent readers saw in it (NAME.expected.json beside it).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engines/workbook.h"

namespace tabrovia {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path corpus_dir{TABROVIA_CORPUS_DIR};

std::vector<std::string> expected_files() {
    std::vector<std::string> files;
    if (fs::is_directory(corpus_dir))
        for (const auto& entry : fs::directory_iterator(corpus_dir)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".expected.json")) files.push_back(name);
        }
    std::sort(files.begin(), files.end());
    if (files.empty()) files.push_back("");  // one test that says why it skips
    return files;
}

std::uint8_t error_code(const std::string& text) {
    static const std::map<std::string, std::uint8_t> codes = {
        {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
        {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A},    {"#GETTING_DATA", 0x2B}};
    const auto it = codes.find(text);
    return it == codes.end() ? 0xFF : it->second;
}

// Empty when the value matches the expected [row, col, kind, value] (or no value at all).
std::string mismatch(const cell_value& v, const json* expected, bool date1904) {
    const auto kind_name = [](cell_kind k) {
        static const char* names[] = {"empty", "text", "number", "currency",
                                      "date",  "boolean", "error"};
        return std::string(names[static_cast<int>(k)]);
    };
    const auto got = [&] {
        std::string s = kind_name(v.kind) + " ";
        if (v.kind == cell_kind::text) return s + '"' + std::string(v.text) + '"';
        if (v.kind == cell_kind::error) return s + std::to_string(v.error_code);
        return s + std::to_string(v.number);
    };
    // The independent readers show a formula stored without its value as an empty cell; this
    // reader tells it apart, as its value is unknown.
    if (!expected)
        return v.kind == cell_kind::empty || v.is_formula_without_value()
                   ? ""
                   : "expected empty, got " + got();
    const std::string kind = (*expected)[2];
    const json& value = (*expected)[3];
    bool ok = false;
    if (kind == "text")
        ok = v.kind == cell_kind::text && v.text == value.get<std::string>();
    else if (kind == "number")
        ok = (v.kind == cell_kind::number || v.kind == cell_kind::currency) &&
             testing::internal::Double(v.number).AlmostEquals(
                 testing::internal::Double(value.get<double>()));
    else if (kind == "date")
        ok = v.kind == cell_kind::date &&
             testing::internal::Double(v.number).AlmostEquals(
                 testing::internal::Double(value.get<double>())) &&
             (v.dates == date_system::d1904) == date1904;
    else if (kind == "bool")
        ok = v.kind == cell_kind::boolean && v.number == (value.get<bool>() ? 1 : 0);
    else if (kind == "error")
        // A picture in a cell or a linked data type is stored as #VALUE!, which this reader
        // tells apart by the cell's value metadata.
        ok = v.kind == cell_kind::error &&
             (v.error_code == rich_value_error ? 0x0F : v.error_code) ==
                 error_code(value.get<std::string>());
    return ok ? "" : "expected " + kind + " " + value.dump() + ", got " + got();
}

// Every cell of the used range `u` of the active worksheet, as text to compare, rows last to
// first and back again, so that a reader's place is moved both ways.
// Every cell of the used range, bottom row first and then top down, one by one or a row at a
// time (`whole_rows`).
std::vector<std::string> every_cell(workbook& book, const used_range& u, bool whole_rows) {
    std::vector<std::string> cells;
    std::vector<cell_value> row(static_cast<std::size_t>(u.cols));
    const auto read = [&](int r) {
        if (whole_rows) book.row_values(r, row);
        for (int c = 1; c <= u.cols; ++c) {
            const cell_value v = whole_rows ? row[static_cast<std::size_t>(c - 1)] : book.cell(r, c);
            cells.push_back(std::to_string(static_cast<int>(v.kind)) + ' ' + std::to_string(v.number) +
                            ' ' + std::string(v.text) + ' ' + std::to_string(v.error_code));
        }
    };
    for (int r = u.rows; r >= 1; --r) read(r);
    for (int r = 1; r <= u.rows; ++r) read(r);
    return cells;
}

// Opens the workbook and reads every cell of every worksheet.
void read_everything(const fs::path& path) {
    auto book = open_workbook(path.string());
    for (std::size_t i = 0; i < book->worksheet_names().size(); ++i) {
        book->activate(static_cast<int>(i));
        const used_range u = book->used();
        for (int r = 1; r <= u.rows; ++r)
            for (int c = 1; c <= u.cols; ++c) book->cell(r, c);
    }
}

class corpus : public testing::TestWithParam<std::string> {};

TEST_P(corpus, reads_as_independent_readers_did) {
    if (GetParam().empty()) GTEST_SKIP() << "no workbook corpus at " << corpus_dir;
    std::ifstream in(corpus_dir / GetParam());
    const json expected = json::parse(in);
    const std::string file = expected["file"];
    const fs::path path = corpus_dir / file;

    if (expected["expect"] == "refuse") {
        try {
            read_everything(path);
            FAIL() << file << " was read; it should be refused (" << expected["reason"] << ")";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos)
                << "the message should name the file: " << message;
            if (expected["reason"] == "encrypted") {
                EXPECT_NE(message.find("password-protected"), std::string::npos) << message;
            }
        }
        return;
    }

    auto book = open_workbook(path.string());
    ASSERT_EQ(book->worksheet_names(), expected["worksheets"].get<std::vector<std::string>>());
    const bool date1904 = expected["date1904"];
    for (std::size_t i = 0; i < expected["sheets"].size(); ++i) {
        const json& sheet = expected["sheets"][i];
        const std::string name = sheet["name"];
        SCOPED_TRACE(file + ", sheet \"" + name + "\"");
        book->activate(static_cast<int>(i));
        const used_range u = book->used();
        used_range want;  // a sheet without values reports A1
        if (!sheet["used_range"].is_null()) {
            const auto b = sheet["used_range"].get<std::vector<int>>();
            want = {b[0], b[1], b[2] - b[0] + 1, b[3] - b[1] + 1};
        }
        ASSERT_EQ((std::vector{u.first_row, u.first_col, u.rows, u.cols}),
                  (std::vector{want.first_row, want.first_col, want.rows, want.cols}));

        std::map<std::pair<int, int>, const json*> cells;
        for (const json& c : sheet["cells"]) cells[{c[0].get<int>(), c[1].get<int>()}] = &c;
        int reported = 0;
        std::vector<column_facts> summed(static_cast<std::size_t>(u.cols));
        std::vector<column_facts> summed_below(static_cast<std::size_t>(u.cols));
        for (int r = 1; r <= u.rows; ++r)
            for (int c = 1; c <= u.cols; ++c) {
                const int row = u.first_row + r - 1, col = u.first_col + c - 1;
                const auto it = cells.find({row, col});
                const cell_value v = book->cell(r, c);
                summed[static_cast<std::size_t>(c - 1)].add(v);
                if (r > 1) summed_below[static_cast<std::size_t>(c - 1)].add(v);
                const std::string diff =
                    mismatch(v, it == cells.end() ? nullptr : it->second, date1904);
                if (!diff.empty() && ++reported <= 10)
                    ADD_FAILURE() << "row " << row << ", column " << col << ": " << diff;
            }
        EXPECT_EQ(reported, 0) << "cells that differ";

        // Rows read whole hold the cells read one by one; a second reader reads the same
        // rows while the workbook's own reads on another thread.
        const std::vector<std::string> one_by_one = every_cell(*book, u, false);
        EXPECT_EQ(every_cell(*book, u, true), one_by_one);
        if (std::unique_ptr<workbook> second = book->second_reader()) {
            ASSERT_EQ(second->used().rows, u.rows);
            std::vector<std::string> own, other;
            std::thread beside([&] { own = every_cell(*book, u, false); });
            other = every_cell(*second, u, true);
            beside.join();
            EXPECT_EQ(own, other);
        }

        // The facts the reader kept of each column are those of the cells it hands out, with
        // and without the first row.
        for (int c = 1; c <= u.cols; ++c)
            for (const int below_row : {0, u.first_row}) {
                const std::optional<column_facts> kept = book->facts_of_column(u.first_col + c - 1, below_row);
                const column_facts& want = (below_row == 0 ? summed : summed_below)[static_cast<std::size_t>(c - 1)];
                SCOPED_TRACE("column " + std::to_string(u.first_col + c - 1) + " below row " +
                             std::to_string(below_row));
                if (want.kinds == 0 && (!kept || kept->kinds == 0)) continue;
                ASSERT_TRUE(kept);
                EXPECT_EQ(kept->kinds, want.kinds);
                EXPECT_EQ(kept->longest_text, want.longest_text);
                EXPECT_EQ(kept->fractions, want.fractions);
                EXPECT_EQ(kept->wholes, want.wholes);
                EXPECT_EQ(kept->infinite, want.infinite);
                if (want.has_numbers() && !want.infinite) {
                    EXPECT_EQ(kept->least, want.least);
                    EXPECT_EQ(kept->greatest, want.greatest);
                    EXPECT_EQ(kept->dates, want.dates);
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(workbooks, corpus, testing::ValuesIn(expected_files()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.empty() ? "absent" : info.param;
                             name = name.substr(0, name.find(".expected.json"));
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace tabrovia
