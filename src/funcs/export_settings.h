#pragma once
// The choices of an export beyond the table definition: how its INSERTs are grouped, what
// becomes of a table of the same name, the table's engine and key, how values are held against
// their fields and whether the run is all or nothing. Built in one place by each front end (the
// command line's options, the window's dialogs).

#include <optional>
#include <string>
#include <vector>

#include "load_method.h"
#include "name_letters.h"
#include "sheet_range.h"

namespace tabrovia {

// What an export does when the table exists already.
enum class if_exists {
    fail,     // refuse, as the table page does
    replace,  // drop it and make it anew
    append,   // add the rows to it; no CREATE TABLE
    truncate,    // empty it, keeping its definition, keys, grants and triggers, then add them
    upsert,      // insert the rows whose key is new, update those whose key is there
    update,      // update the rows whose key is there; insert none
    insert_new,  // insert the rows whose key is new; leave the others as they are
};

// Whether a mode finds rows of the table by a key.
inline bool keyed_mode(if_exists mode) {
    return mode == if_exists::upsert || mode == if_exists::update || mode == if_exists::insert_new;
}

// Whether a mode writes into the table that is there (rather than making one).
inline bool into_existing(if_exists mode) {
    return mode == if_exists::append || mode == if_exists::truncate || keyed_mode(mode);
}

// What becomes of a cell holding an error value (#N/A, #DIV/0!, ...).
enum class error_cells {
    fail,  // the run fails at it, naming the sheet, the cell and the error value
    null,  // it is written as NULL
};

// The rows to an INSERT of a transfer that leaves it to the run: enough that the statement's
// round trip and parsing are small beside the rows' work, while max_allowed_packet still
// bounds it.
inline constexpr int batched_rows_per_insert = 1000;

struct export_settings {
    // The table's cells on the sheet; none for the whole used range.
    std::optional<sheet_range> range;
    // Every cell of a merged area takes the value of its top-left cell (--merged fill).
    bool fill_merged = false;
    // Hidden rows and columns are left out of the table (--skip-hidden).
    bool skip_hidden = false;
    // Rows in one INSERT; 1 gives one statement per row. 0 leaves it to the run: a script
    // keeps a statement a row, a transfer batches (batched_rows_per_insert).
    int rows_per_insert = 0;
    // How a transfer's rows reach the table.
    load_method load = load_method::automatic;
    if_exists existing_table = if_exists::fail;
    // Empty cells of text fields go in as NULL, as those of number and date fields always do.
    bool empty_null = false;
    // Every value is held against its field before anything is written or sent.
    bool check_values = true;
    // The caller held every value against its field already (several tables): the run need
    // not, and may load the rows as a checked run does.
    bool values_checked = false;
    error_cells errors = error_cells::fail;
    // The same for a formula stored without its value, whose value is unknown.
    error_cells formulas = error_cells::fail;
    // ENGINE=NAME in the CREATE TABLE; empty writes none (a transfer may still choose the
    // engine a server needs).
    std::string engine;
    // A field made the PRIMARY KEY, by its name; empty for none.
    std::string primary_key;
    // A column of this name added first, BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
    // filled by the server; empty for none.
    std::string id_column;
    // Which letters the names made from headers and sheets keep.
    name_letters names = name_letters::ascii;
    // The locale whose forms numbers and dates take in text fields ("C" for the neutral
    // ones); empty for the environment's.
    std::string locale;
    // A failed, refused or interrupted run leaves the database (or the loaded script's target
    // table) as it was.
    bool atomic = false;
    // The rows go into a transaction that the caller holds (several tables, all or nothing):
    // the run commits nothing of its own.
    bool in_transaction = false;
    // The keyed modes' work table, made by the caller, who brings the table in step from it
    // once every table's rows are in (several tables, all or nothing); empty: the run makes
    // its own and finishes.
    std::string keyed_work_table;
    // Sheet fields left out of the rows, by 1-based number (--skip-field).
    std::vector<int> skip_fields;
    // The key of the keyed modes, by column names; empty for the table's own.
    std::vector<std::string> key;
};

}  // namespace tabrovia
