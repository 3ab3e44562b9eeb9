// The .xls reader against the .xlsx reader on the same cells.
//   xls_read_bench to-xlsx IN.xls OUT.xlsx   writes IN's first sheet again with libxlsxwriter
//   xls_read_bench time RUNS FILE...          opens each FILE, reads every cell of its first
//                                             sheet, RUNS times in turn; prints per FILE its
//                                             median milliseconds and the cells read
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "engines/workbook.h"

namespace {

using namespace tabrovia;

void to_xlsx(const std::string& in, const std::string& out) {
    const auto book = open_workbook(in);
    book->activate(0);
    const used_range used = book->used();
    lxw_workbook* xlsx = workbook_new(out.c_str());
    if (!xlsx) throw std::runtime_error("cannot create " + out);
    lxw_worksheet* sheet = workbook_add_worksheet(xlsx, book->worksheet_names()[0].c_str());
    lxw_format* date = workbook_add_format(xlsx);
    format_set_num_format(date, "yyyy-mm-dd hh:mm");
    lxw_format* money = workbook_add_format(xlsx);
    format_set_num_format(money, "$#,##0.00");
    std::string text;
    // Both loops count from 1 inside the used range, which book->cell expects as well; an empty
    // range has no rows and runs no step.
    for (int r = 1; r <= used.rows; ++r) {
        for (int c = 1; c <= used.cols; ++c) {
            const cell_value v = book->cell(r, c);
            // cell counts from the corner of the used range, libxlsxwriter from 0 at A1. With
            // used.first_row 3, r = 1 gives 3 + 1 - 2 = 2, the sheet's third row, so the copy
            // keeps every cell in its place.
            const auto row = static_cast<lxw_row_t>(used.first_row + r - 2);
            const auto col = static_cast<lxw_col_t>(used.first_col + c - 2);
            switch (v.kind) {
                case cell_kind::text:
                    // worksheet_write_string needs text that ends in a zero byte, so the value
                    // goes through a string; one string serves all cells and its memory is reused.
                    text.assign(v.text);
                    worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
                    break;
                case cell_kind::number: worksheet_write_number(sheet, row, col, v.number, nullptr); break;
                // A date in .xlsx is a plain number that only its format marks as a date. Without
                // the format the copy would hold numbers, and the two readers would no longer do
                // the same work.
                case cell_kind::date: worksheet_write_number(sheet, row, col, v.number, date); break;
                case cell_kind::currency: worksheet_write_number(sheet, row, col, v.number, money); break;
                case cell_kind::boolean: worksheet_write_boolean(sheet, row, col, v.number != 0, nullptr); break;
                default: break;
            }
        }
    }
    // libxlsxwriter puts the file together and writes it here, so a bad path or a full disk shows
    // only now.
    if (workbook_close(xlsx) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + out);
}

// Opens the workbook and reads every cell of its first sheet; returns the used cells.
long read_all(const std::string& path, double& checksum) {
    // The book closes when this function returns, so the caller's timing covers opening, reading
    // and freeing.
    const auto book = open_workbook(path);
    book->activate(0);
    const used_range used = book->used();
    long cells = 0;
    for (int r = 1; r <= used.rows; ++r) {
        for (int c = 1; c <= used.cols; ++c) {
            const cell_value v = book->cell(r, c);
            if (v.kind == cell_kind::empty) continue;
            ++cells;
            // Each value read goes into the sum, which time_files prints, so the compiler can't
            // drop the reads as unused.
            checksum += v.kind == cell_kind::text ? static_cast<double>(v.text.size()) : v.number;
        }
    }
    return cells;
}

// Runs are the outer loop: two files and three runs go A B A B A B, so a machine that slows down
// for a while weighs on both and not on one alone. The time of a failed read is not kept.
int time_files(int runs, const std::vector<std::string>& files) {
    std::vector<std::vector<double>> ms(files.size());
    std::vector<long> cells(files.size());
    std::vector<std::string> failed(files.size());
    double checksum = 0;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t f = 0; f < files.size(); ++f) {
            // A file that failed once is not tried again; its message is printed in place of its
            // figures.
            if (!failed[f].empty()) continue;
            const auto start = std::chrono::steady_clock::now();
            try {
                cells[f] = read_all(files[f], checksum);
            } catch (const std::exception& e) {
                failed[f] = e.what();
                continue;
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            ms[f].push_back(took.count());
        }
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!failed[f].empty()) {
            std::printf("%s failed %s\n", files[f].c_str(), failed[f].c_str());
            continue;
        }
        // The middle of the sorted times: of 5 runs the one at index 2. Of 4 runs it is index 2 as
        // well, the slower of the two in the middle.
        std::sort(ms[f].begin(), ms[f].end());
        std::printf("%s %.1f %ld\n", files[f].c_str(), ms[f][ms[f].size() / 2], cells[f]);
    }
    // Goes to standard error so that standard output holds result lines only.
    std::fprintf(stderr, "checksum %.17g\n", checksum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "to-xlsx" && argc == 4) {
            to_xlsx(argv[2], argv[3]);
            return 0;
        }
        // RUNS and at least one FILE must follow the mode; anything less falls through to the
        // usage text.
        if (mode == "time" && argc >= 4)
            return time_files(std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
        std::fprintf(stderr, "usage: %s to-xlsx IN.xls OUT.xlsx | time RUNS FILE...\n", argv[0]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
