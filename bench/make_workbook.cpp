// Writes the benchmark workbook: one worksheet "Data" of ROWS x COLS cells of mixed kinds,
// column by column in turn numbers with fractions, texts (a few repeated, many unique, some
// long, with quotes and non-ASCII letters), dates, booleans and whole numbers. The same
// arguments give the same file, so benchmarks of every reader can share it.
//
//   tabrovia_make_workbook --rows 200000 --cols 10 --out bench/out/mixed_200000x10.xlsx

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const repeated[] = {"Zürich", "São Paulo", "Kraków", "Ærøskøbing", "Reykjavík",
                                "Hà Nội", "Łódź", "Málaga", "Nürnberg", "Île-de-France",
                                "O'Brien", "\"quoted\"", "plain", "München", "Česko"};

std::string text_for(int row, int col) {
    switch ((row + col) % 3) {
    case 0:
        return repeated[(row * 7 + col) % (sizeof repeated / sizeof *repeated)];
    case 1:
        return "item " + std::to_string(row) + "-" + std::to_string(col) + " «it's»";
    default:
        return "A longer remark on row " + std::to_string(row) + ": the \"façade\" of the "
               "Straße near the café was repainted, 'twice', at a cost of ¥" +
               std::to_string(row % 9973) + " — naïve but fine.";
    }
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: tabrovia_make_workbook --rows N --cols N --out PATH\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 0, cols = 0;
    const char* out = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) rows = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--cols") == 0) cols = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
        else usage();
    }
    if (rows < 1 || cols < 1 || !out || argc % 2 == 0) usage();

    lxw_workbook* wb = workbook_new(out);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd hh:mm");
    for (int c = 0; c < cols; ++c)
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), ("column " + std::to_string(c + 1)).c_str(), nullptr);
    for (int r = 1; r < rows; ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        for (int c = 0; c < cols; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            switch (c % 5) {
            case 0:
                worksheet_write_number(ws, row, col, r * 1.25 + c / 8.0, nullptr);
                break;
            case 1:
                worksheet_write_string(ws, row, col, text_for(r, c).c_str(), nullptr);
                break;
            case 2:
                worksheet_write_number(ws, row, col, 40000 + r / 24.0, date);
                break;
            case 3:
                worksheet_write_boolean(ws, row, col, (r + c) % 2, nullptr);
                break;
            default:
                worksheet_write_number(ws, row, col, (r * 31 + c) % 100000, nullptr);
            }
        }
    }
    const lxw_error status = workbook_close(wb);
    if (status != LXW_NO_ERROR) {
        std::fprintf(stderr, "cannot write %s: %s\n", out, lxw_strerror(status));
        return 1;
    }
    return 0;
}
