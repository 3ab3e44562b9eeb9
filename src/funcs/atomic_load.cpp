/*
 * Builds the SQL of an all-or-nothing load and undoes the load when it is not finished.
 * plan_atomic picks the names, and the opening, closing, rename and undo texts are all derived
 * from that one plan, so the same plan has to serve a load from start to end. The functions that
 * return text send nothing. atomic_guard and put_tables_in_place run the statements, and a guard
 * undoes its load on destruction until done() is called.
 */
#include "atomic_load.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "../engines/mysql/mysql_connection.h"
#include "../engines/mysql/server_needs.h"
#include "main_window_values.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// MySQL's longest table name.
constexpr std::size_t max_name_length = 64;

// A backtick inside the name is doubled, so it cannot end the quoted identifier early: a`b becomes
// `a``b`.
std::string quoted(const std::string& name) {
    std::string out = "`";
    for (const char c : name) {
        if (c == '`') out += '`';
        out += c;
    }
    return out + "`";
}

// "~orders.work.3f9a61c2": a name that no table of the wizard's can have (its names are
// filtered to letters, digits and _) and that differs from run to run.
std::string work_name(const std::string& table, const char* role,
                      const std::vector<std::string>& taken) {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device random;
    // Draws a new random tail until the name is not in `taken`. With an empty `taken` the first
    // draw is used.
    for (;;) {
        std::string tail = std::string(".") + role + ".";
        for (int i = 0; i < 8; ++i) tail += hex[random() % 16];
        std::string base = "~" + table;
        // Cut on a character's first byte, so that the name stays valid UTF-8.
        std::size_t keep = std::min(base.size(), max_name_length - tail.size());
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's first byte. For role "work" the tail takes 14 bytes and leaves 50 for the
        // base; if a two-byte character fills bytes 49 and 50, keep goes from 50 to 49. When the
        // whole base fits, keep equals its size and nothing is cut.
        while (keep > 0 && keep < base.size() &&
               (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep;
        std::string name = base.substr(0, keep) + tail;
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
}

}  // namespace

atomic_plan plan_atomic(const std::string& table, if_exists existing,
                        const std::vector<std::string>& taken) {
    atomic_plan plan;
    plan.table = table;
    plan.existing = existing;
    // Both extra names stay empty for append: rows_table() then gives the target itself, and
    // atomic_guard words its message by the empty work_table.
    if (existing == if_exists::append) return plan;
    plan.work_table = work_name(table, "work", taken);
    if (existing == if_exists::replace) plan.old_table = work_name(table, "old", taken);
    return plan;
}

std::vector<std::string> atomic_opening(const atomic_plan& plan, const std::string& create_work) {
    if (plan.existing == if_exists::append) return {"START TRANSACTION;"};
    // `create_work` must create the table under plan.work_table, since the later rename and the
    // undo refer to it by that name.
    return {"DROP TABLE IF EXISTS " + quoted(plan.work_table) + ";", create_work};
}

atomic_ending atomic_closing(const atomic_plan& plan) {
    switch (plan.existing) {
    case if_exists::append:
    case if_exists::truncate:  // planned as append: emptied within the same transaction
    case if_exists::upsert:    // the keyed modes take no plan of their own
    case if_exists::update:
    case if_exists::insert_new: return {{"COMMIT;"}, {}};
    case if_exists::fail:
        // Fails, and changes nothing, where a table of that name has come meanwhile.
        return {{"RENAME TABLE " + rename_pairs_text(plan, false) + ";"}, {}};
    case if_exists::replace: break;
    }
    // An empty stand-in where there is no table to replace, so that the swap is always the
    // same one statement.
    return {{"CREATE TABLE IF NOT EXISTS " + quoted(plan.table) + " LIKE " +
                 quoted(plan.work_table) + ";",
             "RENAME TABLE " + rename_pairs_text(plan, true) + ";"},
            {"DROP TABLE " + quoted(plan.old_table) + ";"}};
}

// RENAME TABLE works through its pairs from left to right, so the target has to move to its old
// name first; only then is its name free for the work table.
std::string rename_pairs_text(const atomic_plan& plan, bool target_exists) {
    const std::string put = quoted(plan.work_table) + " TO " + quoted(plan.table);
    if (!target_exists) return put;
    return quoted(plan.table) + " TO " + quoted(plan.old_table) + ", " + put;
}

std::string atomic_undo(const atomic_plan& plan) {
    if (plan.existing == if_exists::append) return "ROLLBACK;";
    // IF EXISTS lets the undo run also when the load failed before the work table was created.
    return "DROP TABLE IF EXISTS " + quoted(plan.work_table) + ";";
}

// The name goes into a string literal here, not an identifier, so it is escaped by append_escaped
// instead of quoted().
std::string table_engine(mysql_connection& con, const std::string& table) {
    std::string query =
        "SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
        "TABLE_NAME = '";
    append_escaped(query, table);
    query += "'";
    const std::vector<std::string> engine = con.first_column(query);
    return engine.empty() ? std::string() : engine.front();
}

void check_transactional(mysql_connection& con, const std::string& table) {
    std::string name = table_engine(con, table);
    // A table that was not found has an empty engine name; the placeholder gives the message below
    // a word to show.
    if (name.empty()) name = "(unknown)";
    if (!transactional_engine(name))
        throw std::runtime_error("The table `" + table + "` is " + name +
                                 ", which has no transactions: rows appended to it can't be "
                                 "taken back, so --atomic can't append to it. Nothing was sent");
}

// Runs during stack unwinding too, where an exception leaving a destructor would end the program,
// so a failed undo becomes a remark on the window. The connection, window and plan are held by
// reference and must outlive the guard.
atomic_guard::~atomic_guard() {
    if (done_) return;
    try {
        con_.exec_sql(atomic_undo(plan_));
    } catch (const std::exception& e) {
        window_.remark(plan_.work_table.empty()
                           ? "the appended rows could not be rolled back: " + std::string(e.what())
                           : "the work table `" + plan_.work_table +
                                 "` could not be dropped: " + e.what());
    }
}

void put_tables_in_place(mysql_connection& con, main_window_values& window,
                         const atomic_ending& ending, std::deque<atomic_guard>& guards) {
    // An exception here leaves the guards armed, so each undoes its own load when destroyed. They
    // are released only once all the statements have succeeded.
    for (const std::string& statement : ending.put_in_place) con.exec_sql(statement);
    for (atomic_guard& guard : guards) guard.done();
    for (const std::string& statement : ending.tidy_up) {
        // Each statement has its own try, so one table that cannot be dropped does not keep the
        // others from being dropped.
        try {
            con.exec_sql(statement);
        } catch (const std::exception& e) {
            window.remark("the new tables are in place; a table they replaced is left: " +
                          std::string(e.what()));
        }
    }
}

}  // namespace tabrovia
