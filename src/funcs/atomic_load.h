#pragma once
// The work table of an all-or-nothing load (--atomic): a failed, refused or interrupted run
// leaves the database as it was.
//
// A new table, or one that replaces an existing table, is filled as a work table of a name
// that cannot clash, each batch committed on its own (no transaction grows with the sheet:
// clusters cap write sets and transaction sizes). Once every row is in, one RENAME TABLE puts
// it in place; a replaced table is swapped out in the same statement, then dropped. A failure
// drops the work table. Rows appended to an existing table go in one transaction, which a
// failure rolls back; a table whose engine has no transactions is refused before any row.
// A dump file does the same in its statements, so that a load that stops half-way leaves the
// target table untouched.

#include <deque>
#include <string>
#include <vector>

#include "export_settings.h"

namespace tabrovia {

class mysql_connection;
class main_window_values;

struct atomic_plan {
    std::string table;       // the target
    std::string work_table;  // where the rows go first; empty for append
    std::string old_table;   // replace: the name the old table has for a moment
    if_exists existing = if_exists::fail;

    // The table the INSERTs name.
    const std::string& rows_table() const { return work_table.empty() ? table : work_table; }
};

// Names the work tables after `table`, with a random part; none of `taken` (the database's
// tables, where known).
atomic_plan plan_atomic(const std::string& table, if_exists existing,
                        const std::vector<std::string>& taken = {});

// What comes before the rows: the work table's CREATE TABLE (`create_work` is its text), or
// the start of the transaction.
std::vector<std::string> atomic_opening(const atomic_plan& plan, const std::string& create_work);
// What puts the rows in place once all are in, and what tidies up after that (the old table
// of a replace dropped); the load is done once the first have run.
struct atomic_ending {
    std::vector<std::string> put_in_place;
    std::vector<std::string> tidy_up;
};
atomic_ending atomic_closing(const atomic_plan& plan);
// The pairs of the RENAME TABLE that puts the work table in place: "`t` TO `old`, `work` TO
// `t`" where the target is there to be swapped out, "`work` TO `t`" where it is not; several
// tables' pairs in one RENAME TABLE are swapped all at once or not at all.
std::string rename_pairs_text(const atomic_plan& plan, bool target_exists);
// What undoes an unfinished load.
std::string atomic_undo(const atomic_plan& plan);

// The engine of `table` in the current database; empty when there is no such table.
std::string table_engine(mysql_connection& con, const std::string& table);

// Throws, naming the engine, when rows appended to `table` could not be taken back: its
// engine has no transactions (MyISAM, Aria, MEMORY, ...).
void check_transactional(mysql_connection& con, const std::string& table);

// Undoes the load on the server unless done() was called, also when the run ends by an
// exception; says on the window when the undo itself fails.
class atomic_guard {
public:
    atomic_guard(mysql_connection& con, main_window_values& window, const atomic_plan& plan)
        : con_(con), window_(window), plan_(plan) {}
    ~atomic_guard();
    atomic_guard(const atomic_guard&) = delete;
    atomic_guard& operator=(const atomic_guard&) = delete;
    void done() { done_ = true; }

private:
    mysql_connection& con_;
    main_window_values& window_;
    const atomic_plan& plan_;
    bool done_ = false;
};

// Puts several tables in place at once and lets their guards go, then tidies up: a table
// replaced but not dropped is said, not thrown, as the new tables are in place by then.
void put_tables_in_place(mysql_connection& con, main_window_values& window,
                         const atomic_ending& ending, std::deque<atomic_guard>& guards);

}  // namespace tabrovia
