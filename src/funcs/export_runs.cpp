// The two export runs: the chosen worksheet as one CREATE TABLE and its INSERTs, one per row
// with data or a few rows to one, gathered into the dump file's writes as each one is complete
// or sent to the server many to a round trip.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "chosen_locale.h"
#include "../engines/mysql/mysql_connection.h"
#include "../engines/mysql/server_needs.h"
#include "atomic_load.h"
#include "cell_text.h"
#include "key_values.h"
#include "myfuns.h"
#include "row_statements.h"
#include "selected_sheet.h"
#include "sql_dump_file.h"
#include "statement_batches.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// The worksheet a run reads, from its opening phase to its end; the workbook closes with it.
struct open_sheet {
    std::shared_ptr<workbook> book;
    std::string name;
    used_range range;
};

open_sheet open_selected(const sheet_opener& open, const std::string& path,
                         const sheet_list& sheets) {
    open_sheet sheet{open(path, sheets), {}, {}};
    sheet.name = sheet.book->worksheet_names()[static_cast<std::size_t>(sheets.selected)];
    sheet.range = sheet.book->used();
    return sheet;
}

// The opening phase. A failure of it is shown to the user and ends the run as a normal
// return: nothing is read from the workbook then.
std::optional<open_sheet> open_or_report(main_window_values& window, const sheet_opener& open,
                                        const sheet_list& sheets) {
    try {
        return open_selected(open, window.filename(), sheets);
    } catch (const std::exception& e) {
        window.show_failure(e);
        return std::nullopt;
    }
}

// The first row of the used range that holds data rather than the column names.
int first_data_row(const main_window_values& window) { return window.chk_names() ? 2 : 1; }

// Counts the data rows as they reach the file or the table, for the window.
class row_tally {
public:
    row_tally(main_window_values& window, const open_sheet& sheet)
        : window_(window), of_(sheet.range.rows - first_data_row(window) + 1) {
        window_.rows_done(0, of_);
    }
    // The rows of a statement have taken effect: the count and the gauge move.
    void done(int rows, int last_row) {
        done_ += rows;
        window_.rows_done(done_, of_);
        window_.set_gauge_position(last_row);
    }
    void done(const row_statement& statement) { done(statement.rows, statement.last_row); }

private:
    main_window_values& window_;
    int of_;
    int done_ = 0;
};

// The statements appended to the dump file and not yet written, counted once the file holds
// them: what a run says the file holds is what it holds, whether it ends, fails or is stopped.
class written_rows {
public:
    written_rows(const sql_dump_file& file, row_tally& tally) : file_(file), tally_(tally) {}

    void appended(const row_statement& statement) {
        waiting_.push_back({file_.appended(), statement.rows, statement.last_row});
    }
    // Counts the statements the file has come to hold.
    void count() {
        while (!waiting_.empty() && waiting_.front().end <= file_.written()) {
            tally_.done(waiting_.front().rows, waiting_.front().last_row);
            waiting_.pop_front();
        }
    }

private:
    struct waiting {
        std::uint64_t end;  // where the statement ends in the file
        int rows;
        int last_row;
    };
    const sql_dump_file& file_;
    row_tally& tally_;
    std::deque<waiting> waiting_;
};

// The row loop: the INSERTs of the rows of the used range that hold data, each handed to
// `deliver` as soon as it is complete. Rows and columns count from the used range's top-left
// cell.
template <class Deliver>
void export_rows(main_window_values& window, open_sheet& sheet, const std::string& into,
                 const table_layout& layout, std::size_t statement_limit, Deliver&& deliver) {
    window.set_gauge_range(0, sheet.range.rows);
    window.set_gauge_position(0);
    const locale_format loc = locale_of(window.settings());
    row_statements statements(*sheet.book, sheet.name, sheet.range, first_data_row(window),
                              into, loc,
                              value_settings_for(window.grid(), window.settings().empty_null,
                                                 window.settings().errors == error_cells::null,
                                                 window.settings().formulas == error_cells::null),
                              window.settings().rows_per_insert,
                              insert_columns_text(window.edit_prefix(), window.grid(), layout));
    statements.limit_statement_bytes(statement_limit);
    while (const std::optional<row_statement> statement = statements.next()) deliver(*statement);
}

// Under STRICT_TRANS_TABLES a MyISAM table takes a too long or wrong value in the second or a
// later row of an INSERT cut or changed, with a warning only, where the same row alone is
// refused. Strict for every table, such a row is refused in any place of the statement.
constexpr std::string_view strict_for_every_row =
    "SET SESSION sql_mode = IF(FIND_IN_SET('STRICT_TRANS_TABLES', @@SESSION.sql_mode) > 0, "
    "CONCAT(@@SESSION.sql_mode, ',STRICT_ALL_TABLES'), @@SESSION.sql_mode)";

// The statements that come before the rows, as the settings ask for an existing table; for an
// all-or-nothing load, its opening.
std::vector<std::string> table_statements(main_window_values& window, const table_layout& layout,
                                          const std::optional<atomic_plan>& atomic) {
    const auto create = [&] {
        return create_table_text(atomic ? atomic->rows_table() : window.sql_table_name(),
                                 window.edit_prefix(), window.grid(), layout);
    };
    if (atomic) return atomic_opening(*atomic, create());
    switch (window.settings().existing_table) {
    case if_exists::append: return {};
    case if_exists::replace: return {drop_table_text(window.sql_table_name()), create()};
    case if_exists::fail: break;
    }
    return {create()};
}

// The table as the server needs it: the engine it replicates or offers, a key where it
// requires one; the line that says why the engine is not the one asked for goes to the
// window. Throws before anything is sent.
table_layout fit_layout(const server_needs& needs, main_window_values& window) {
    const export_settings settings = window.settings();
    table_layout layout = layout_of(settings);
    if (settings.existing_table == if_exists::append) return layout;
    const engine_choice engine = choose_engine(needs, settings.engine);
    layout.engine = engine.engine;
    if (!engine.why.empty()) window.remark(engine.why);
    check_primary_key(needs, layout.engine,
                      !layout.primary_key.empty() || !layout.id_column.empty());
    return layout;
}

// The key field's values, each there and unique, held before anything is written or sent. A
// sheet that can't be opened is passed over here: the run's own opening reports it.
void check_key_of(main_window_values& window, const sheet_opener& open, const sheet_list& sheets,
                  const table_layout& layout) {
    if (layout.primary_key.empty()) return;
    const std::size_t key = key_field(window.edit_prefix(), window.grid(), layout.primary_key);
    std::optional<open_sheet> sheet;
    try {
        sheet = open_selected(open, window.filename(), sheets);
    } catch (const std::exception&) {
        return;
    }
    const value_settings values = value_settings_for(window.grid(), window.settings().empty_null);
    check_key_values(*sheet->book, sheet->name, sheet->range, first_data_row(window),
                     static_cast<int>(key) + 1, values.form(key), values.empty_null,
                     locale_of(window.settings()), window.grid().rows[key].name);
}

// Appending needs a table of as many columns as there are field rows: the values go in by
// position.
void check_append_target(mysql_connection& con, main_window_values& window) {
    const std::size_t columns = con.first_column(show_columns_text(window.sql_table_name())).size();
    const std::size_t fields = window.grid().rows.size();
    if (columns != fields)
        throw std::runtime_error("The table `" + window.sql_table_name() + "` has " +
                                 std::to_string(columns) + " column" + (columns == 1 ? "" : "s") +
                                 " but there are " + std::to_string(fields) + " field row" +
                                 (fields == 1 ? "" : "s") + "; nothing was sent");
}

}  // namespace

namespace {

// One table's statements appended to a dump file: the session's strictness, the table's head,
// the rows, and for an all-or-nothing script the statements that put the table in place.
void append_table(main_window_values& window, const sheet_opener& open, sql_dump_file& file,
                  const sheet_list& sheets) {
    const export_settings settings = window.settings();
    const table_layout layout = layout_of(settings);
    std::optional<atomic_plan> atomic;
    if (settings.atomic) atomic = plan_atomic(window.sql_table_name(), settings.existing_table);
    const std::vector<std::string> head = table_statements(window, layout, atomic);
    // A script loaded by a client whose session is only STRICT_TRANS_TABLES would have the
    // later rows of an INSERT into MyISAM changed with a warning; the transfer's session is
    // strict for every table, and so is the script's.
    if (settings.rows_per_insert > 1) file.append(std::string(strict_for_every_row) + ";");
    for (const std::string& statement : head) file.append(statement);
    auto sheet = open_or_report(window, open, sheets);
    // What the user is left with then: the byte-order mark and the CREATE TABLE text.
    if (!sheet) return;
    row_tally tally(window, *sheet);
    written_rows written(file, tally);
    try {
        export_rows(window, *sheet, atomic ? atomic->rows_table() : window.sql_table_name(), layout,
                    max_statement_bytes, [&](const row_statement& statement) {
                        file.append(statement.text);
                        written.appended(statement);
                        // Before the window's turn: a stop or a close it takes ends the run
                        // there, and a file watched meanwhile grows.
                        file.flush_when_due();
                        written.count();
                        window.process_pending_messages();
                    });
        if (atomic) {
            const atomic_ending ending = atomic_closing(*atomic);
            for (const std::string& statement : ending.put_in_place) file.append(statement);
            for (const std::string& statement : ending.tidy_up) file.append(statement);
        }
        file.flush();
    } catch (...) {
        // The statements gathered before a failure or an interrupt reach the file before it is
        // told, with the rows it then holds. A failing write leaves the rows it did write.
        try {
            file.flush();
        } catch (const std::exception&) {
            // The fault that ended the run is the one to tell.
        }
        written.count();
        throw;
    }
    written.count();
}

}  // namespace

void myfuns::dump_file(const std::string& filename, const sheet_list& sheets) {
    // The key's values are held before the file is made: a duplicate leaves no file behind.
    check_key_of(window_, open_sheet_, sheets, layout_of(window_.settings()));
    sql_dump_file file(filename);
    append_table(window_, open_sheet_, file, sheets);
    file.close();
}

void myfuns::dump_file(sql_dump_file& file, const sheet_list& sheets) {
    check_key_of(window_, open_sheet_, sheets, layout_of(window_.settings()));
    append_table(window_, open_sheet_, file, sheets);
}

void myfuns::start_transfer(const sheet_list& sheets) {
    mysql_connection& con = window_.con1();
    const export_settings settings = window_.settings();
    const server_needs needs = learn_server_needs(con);
    const table_layout layout = fit_layout(needs, window_);
    if (settings.existing_table == if_exists::append) {
        check_append_target(con, window_);
        if (settings.atomic) check_transactional(con, window_.sql_table_name());
    }
    check_key_of(window_, open_sheet_, sheets, layout);
    std::optional<atomic_plan> atomic;
    if (settings.atomic)
        atomic = plan_atomic(window_.sql_table_name(), settings.existing_table,
                             con.get_table_names());
    // The table exists on the server before anything is read from the workbook; a failure of
    // the opening phase leaves it there, empty (all or nothing: the guard takes it back).
    for (const std::string& statement : table_statements(window_, layout, atomic))
        con.exec_sql(statement);
    std::optional<atomic_guard> guard;
    if (atomic) guard.emplace(con, window_, *atomic);
    auto sheet = open_or_report(window_, open_sheet_, sheets);
    if (!sheet) return;
    if (window_.settings().rows_per_insert > 1) con.exec_sql(strict_for_every_row);
    // Each statement takes effect on its own: no transaction (but an all-or-nothing append),
    // so the rows delivered before a refused one stay in the table (or the work table).
    row_tally tally(window_, *sheet);
    statement_batches batches(con, [&](const row_statement& done) { tally.done(done); });
    // Room for the packet's own header within max_allowed_packet.
    const std::size_t packet = needs.max_allowed_packet > 1024 ? needs.max_allowed_packet - 1024
                                                               : needs.max_allowed_packet;
    batches.fit_server(std::min(packet, statement_batches::max_batch_bytes), needs.multi_statements);
    if (!needs.multi_statements)
        window_.remark("the server does not take several statements to a round trip: the "
                       "rows go one statement at a time");
    try {
        try {
            export_rows(window_, *sheet, atomic ? atomic->rows_table() : window_.sql_table_name(),
                        layout, std::min(packet, max_statement_bytes),
                        [&](const row_statement& statement) {
                if (batches.add(statement)) window_.process_pending_messages();
            });
        } catch (const conversion_error&) {
            // The rows gathered before a row that could not be made go out before its error.
            batches.flush();
            throw;
        }
        if (batches.flush()) window_.process_pending_messages();
    } catch (statement_refused& e) {
        // Front ends name the rows by their place on the sheet.
        e.sheet = sheet->name;
        // "Refused whole" only where the engine took the statement back whole.
        try {
            e.whole = transactional_engine(settings.existing_table == if_exists::append
                                               ? table_engine(con, window_.sql_table_name())
                                               : layout.engine);
        } catch (const std::exception&) {
            e.whole = false;
        }
        e.first_row += sheet->range.first_row - 1;
        e.last_row += sheet->range.first_row - 1;
        throw;
    }
    if (!atomic) return;
    const atomic_ending ending = atomic_closing(*atomic);
    for (const std::string& statement : ending.put_in_place) con.exec_sql(statement);
    guard->done();
    for (const std::string& statement : ending.tidy_up) {
        try {
            con.exec_sql(statement);
        } catch (const std::exception& e) {
            window_.remark("the new table is in place; the one it replaced is left as `" +
                           atomic->old_table + "`: " + e.what());
        }
    }
}

}  // namespace tabrovia
