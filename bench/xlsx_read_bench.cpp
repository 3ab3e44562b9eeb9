// One timed read of a workbook as the export does it: open, activate the first sheet, take
// the used range and read every cell of it, row by row. Prints the wall-clock seconds, the
// processor seconds (user and system: steadier than the clock on a shared machine), the peak
// resident memory in KiB and the number of used cells; the script runs it repeatedly and takes
// medians.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "engines/workbook.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xlsx_read_bench WORKBOOK\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        auto book = tabrovia::open_workbook(argv[1]);
        book->activate(0);
        const tabrovia::used_range used = book->used();
        long long used_cells = 0;
        double checksum = 0;
        for (int r = 1; r <= used.rows; ++r)
            for (int c = 1; c <= used.cols; ++c) {
                const tabrovia::cell_value v = book->cell(r, c);
                if (v.kind == tabrovia::cell_kind::empty) continue;
                ++used_cells;
                checksum += v.kind == tabrovia::cell_kind::text ? static_cast<double>(v.text.size()) : v.number;
            }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::printf("%.4f %.4f %ld %lld %.0f\n", seconds, cpu, usage.ru_maxrss, used_cells,
                    checksum);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
