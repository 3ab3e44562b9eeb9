#pragma once
// The choices of an export beyond the table definition: how its INSERTs are grouped and what
// becomes of a table of the same name. Built in one place (the command line's options); the
// wizard takes the defaults.

namespace tabrovia {

// What an export does when the table exists already.
enum class if_exists {
    fail,     // refuse, as the table page does
    replace,  // drop it and make it anew
    append,   // add the rows to it; no CREATE TABLE
};

struct export_settings {
    // Rows in one INSERT; 1 gives one statement per row.
    int rows_per_insert = 1;
    if_exists existing_table = if_exists::fail;
    // Empty cells of text fields go in as NULL, as those of number and date fields always do.
    bool empty_null = false;
};

}  // namespace tabrovia
