#pragma once
// The sheets chosen together on step 1, each going into a table of its own: its table name
// and its field rows. The rows of the sheet step 2 shows live in the window, where the user
// edits them; the others wait here until the sheet switcher shows them.

#include <string>
#include <vector>

#include "field_rows_origin.h"
#include "funcs/field_grid.h"

namespace tabrovia {

struct sheet_table {
    int sheet = -1;
    std::string table;
    FieldGrid rows;
    FieldGrid proposed;  // the rows as last proposed, to tell the edited ones
    field_rows_origin origin;
    // Another range was set since the rows were proposed: they are proposed again from it,
    // keeping the edits of the columns it still holds, when the sheet is next shown or checked.
    bool range_moved = false;
};

// A sheet of the run with its table and field rows.
struct sheet_job {
    sheet_list sheets;  // selecting the job's sheet
    std::string table;
    const FieldGrid* rows = nullptr;
};

struct several_sheets {
    std::string workbook;             // whose sheets these are
    std::vector<sheet_table> tables;  // in the order of the sheet list
    int shown = -1;                   // the sheet step 2 shows

    // Several sheets are chosen: one alone keeps the one-table way, byte for byte.
    bool active() const { return tables.size() > 1; }
    sheet_table* of(int sheet) {
        for (sheet_table& table : tables)
            if (table.sheet == sheet) return &table;
        return nullptr;
    }
};

}  // namespace tabrovia
