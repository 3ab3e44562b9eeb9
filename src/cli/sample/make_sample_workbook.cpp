// Writes the small sample workbook that `make sample` converts: a sheet "Orders" with column
// names in its first row, a few kinds of value and an empty row the conversion skips.

#include <xlsxwriter.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tabrovia-sample-workbook OUTPUT.xlsx\n");
        return 2;
    }
    lxw_workbook* book = workbook_new(argv[1]);
    if (!book) {
        std::fprintf(stderr, "tabrovia-sample-workbook: cannot create %s\n", argv[1]);
        return 1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Orders");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");

    const char* headers[] = {"ID", "Customer", "Order Date", "Amount", "Paid"};
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, headers[c], nullptr);

    struct order {
        double id;
        const char* customer;
        lxw_datetime day;
        double amount;
        bool paid;
    };
    const order orders[] = {
        {1, "Ada Lovelace", {2026, 3, 1, 0, 0, 0}, 120.5, true},
        {2, "O'Brien & Sons", {2026, 3, 2, 0, 0, 0}, 99, false},
        {3, "Größe GmbH", {2026, 3, 5, 0, 0, 0}, 0.25, true},
    };
    lxw_row_t row = 1;
    for (const order& o : orders) {
        if (row == 3) ++row;  // an empty row between the orders
        worksheet_write_number(sheet, row, 0, o.id, nullptr);
        worksheet_write_string(sheet, row, 1, o.customer, nullptr);
        worksheet_write_datetime(sheet, row, 2, const_cast<lxw_datetime*>(&o.day), date);
        worksheet_write_number(sheet, row, 3, o.amount, nullptr);
        worksheet_write_boolean(sheet, row, 4, o.paid, nullptr);
        ++row;
    }
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "tabrovia-sample-workbook: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
