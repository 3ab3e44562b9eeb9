#pragma once
// How many merged areas, hidden rows and hidden columns a table's cells hold: what a notice
// tells when the run keeps them as they are.

namespace tabrovia {

struct layout_counts {
    int merged = 0;       // merged areas that cross the table's cells
    int hidden_rows = 0;  // hidden rows among the table's rows
    int hidden_cols = 0;  // hidden columns among the table's columns
};

}  // namespace tabrovia
