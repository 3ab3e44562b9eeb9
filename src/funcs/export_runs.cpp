// The two export runs: the chosen worksheet as one CREATE TABLE and its INSERTs, one per row
// with data or a few rows to one, gathered into the dump file's writes as each one is complete
// or sent to the server many to a round trip.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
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
#include "bulk_rows.h"
#include "cell_text.h"
#include "column_collation.h"
#include "commit_chunks.h"
#include "existing_target.h"
#include "filled_columns.h"
#include "grouped_number.h"
#include "key_form.h"
#include "keyed_load.h"
#include "key_values.h"
#include "load_data_stream.h"
#include "load_method.h"
#include "myfuns.h"
#include "row_statements.h"
#include "selected_sheet.h"
#include "sql_dump_file.h"
#include "statement_batches.h"
#include "statement_texts.h"
#include "table_limits.h"
#include "transfer_session.h"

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

// The INSERTs of the rows of the used range that hold data, `rows_per_insert` rows to one,
// made ahead. Rows and columns count from the used range's top-left cell. Into a table that is
// there (`target`), the values take its columns' forms and the INSERTs name its columns.
std::unique_ptr<row_statements> statements_of(main_window_values& window, open_sheet& sheet,
                                              const std::string& into, const table_layout& layout,
                                              std::size_t statement_limit, int rows_per_insert,
                                              const column_mapping* target) {
    window.set_gauge_range(0, sheet.range.rows);
    window.set_gauge_position(0);
    const export_settings settings = window.settings();
    const bool errors_null = settings.errors == error_cells::null;
    const bool formulas_null = settings.formulas == error_cells::null;
    auto statements = std::make_unique<row_statements>(
        *sheet.book, sheet.name, sheet.range, first_data_row(window), into, locale_of(settings),
        target ? mapped_value_settings(*target, settings.empty_null, errors_null, formulas_null)
               : value_settings_for(window.grid(), settings.empty_null, errors_null, formulas_null),
        rows_per_insert,
        target ? mapped_columns_text(*target)
               : insert_columns_text(window.edit_prefix(), window.grid(), layout));
    statements->limit_statement_bytes(statement_limit);
    return statements;
}

// The row loop: each statement handed to `deliver` as soon as it is complete.
template <class Deliver>
void export_rows(row_statements& statements, Deliver&& deliver) {
    while (const std::optional<row_statement> statement = statements.next()) deliver(*statement);
}

// The statements that come before the rows, as the settings ask for an existing table; for an
// all-or-nothing load, its opening.
std::vector<std::string> table_statements(main_window_values& window, const table_layout& layout,
                                          const std::optional<atomic_plan>& atomic,
                                          if_exists existing) {
    const auto create = [&] {
        return create_table_text(atomic ? atomic->rows_table() : window.sql_table_name(),
                                 window.edit_prefix(), window.grid(), layout);
    };
    const std::string emptying = "DELETE FROM " + quoted_name(window.sql_table_name()) + ";";
    if (atomic) {
        std::vector<std::string> opening = atomic_opening(*atomic, create());
        // Emptied in the load's transaction: a failure brings the old rows back.
        if (existing == if_exists::truncate) opening.push_back(emptying);
        return opening;
    }
    switch (existing) {
    case if_exists::append: return {};
    case if_exists::truncate: return {"TRUNCATE TABLE " + quoted_name(window.sql_table_name()) + ";"};
    case if_exists::replace: return {drop_table_text(window.sql_table_name()), create()};
    case if_exists::fail:
    case if_exists::upsert:
    case if_exists::update:
    case if_exists::insert_new: break;
    }
    return {create()};
}

// The table as the server needs it: the engine it replicates or offers, a key where it
// requires one; the line that says why the engine is not the one asked for goes to the
// window. Throws before anything is sent.
table_layout fit_layout(const server_needs& needs, main_window_values& window, bool existing) {
    const export_settings settings = window.settings();
    table_layout layout = layout_of(settings);
    if (existing) return layout;
    // The key's texts were compared as this collation does; a server whose utf8mb4 default
    // is another (MySQL 8's utf8mb4_0900_ai_ci, MariaDB 11's uca1400) would compare them
    // otherwise.
    layout.collation = new_table_collation;
    const engine_choice engine = choose_engine(needs, settings.engine);
    layout.engine = engine.engine;
    if (!engine.why.empty()) window.remark(engine.why);
    // An engine the server forces has limits of its own: its keys' bytes, InnoDB's row.
    if (settings.check_values && engine.engine != layout_of(settings).engine)
        check_forced_layout(window.grid(), window.edit_prefix(), layout);
    check_primary_key(needs, layout.engine,
                      !layout.primary_key.empty() || !layout.id_column.empty());
    return layout;
}

// The key field's values, each there and unique, held before anything is written or sent; its
// texts compared under the collation of a new table, or of the column an append goes into on
// `con`. A sheet that can't be opened is passed over here: the run's own opening reports it.
void check_key_of(main_window_values& window, const sheet_opener& open, const sheet_list& sheets,
                  const table_layout& layout, mysql_connection* con = nullptr) {
    if (layout.primary_key.empty()) return;
    const std::size_t key = key_field(window.edit_prefix(), window.grid(), layout.primary_key);
    std::string collation(new_table_collation);
    if (con && window.settings().existing_table == if_exists::append) {
        // The values go in by position.
        const std::string existing = column_collation(*con, window.sql_table_name(), key + 1);
        if (!existing.empty()) collation = existing;
        if (!key_form(window.grid().rows[key], collation).knows_collation())
            window.remark("the key's texts are compared byte for byte, not as the column's "
                          "collation " + collation + " does: the server may still hold two of "
                          "them the same");
    }
    std::optional<open_sheet> sheet;
    try {
        sheet = open_selected(open, window.filename(), sheets);
    } catch (const std::exception&) {
        return;
    }
    check_key_values(*sheet->book, sheet->name, sheet->range, first_data_row(window),
                     static_cast<int>(key) + 1, window.grid().rows[key], collation,
                     window.settings().empty_null, locale_of(window.settings()));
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

// The rows as INSERTs, many to a round trip; into a table with transactions, a chunk to a
// transaction unless the run is one transaction already (`chunked` false). `count` is told of
// rows once they are in the table for good.
void send_inserts(mysql_connection& con, main_window_values& window, row_statements& statements,
                  const server_needs& needs, const chunk_limits& limits, std::size_t packet,
                  bool transactional, bool chunked, const std::string& into,
                  const std::function<void(const row_statement&)>& count) {
    std::optional<commit_chunks> chunks;
    if (chunked) chunks.emplace(con, limits, count);
    statement_batches batches(con, [&](const row_statement& done) {
        if (chunks)
            chunks->took_effect(done);
        else
            count(done);
    });
    batches.fit_server(std::min(packet, statement_batches::max_batch_bytes), needs.multi_statements);
    if (!needs.multi_statements)
        window.remark("the server does not take several statements to a round trip: the "
                      "rows go one statement at a time");
    batches.on_one_at_a_time([&](const std::string& line) { window.remark(line); });
    // A MyISAM table keeps the rows of a refused INSERT before the one at fault: its count
    // tells how many.
    batches.locate_refusals(transactional, [&] {
        return std::stoll(con.first_column(count_rows_text(into)).at(0));
    });
    try {
        export_rows(statements, [&](const row_statement& statement) {
            if (chunks && !chunks->room_for(statement)) {
                batches.flush();
                chunks->commit();
            }
            if (chunks) chunks->plan(statement);
            if (batches.add(statement)) window.process_pending_messages();
        });
    } catch (const conversion_error&) {
        // The rows gathered before a row that could not be made go out before its error.
        batches.flush();
        throw;
    }
    if (batches.flush()) window.process_pending_messages();
    if (chunks) chunks->finish();
}

// Drops the keyed run's temporary work table when the run ends, whether it ends well or not.
class work_table_drop {
public:
    work_table_drop(mysql_connection& con, std::string table) : con_(con), table_(std::move(table)) {}
    ~work_table_drop() {
        if (table_.empty()) return;
        try {
            con_.exec_sql("DROP TEMPORARY TABLE IF EXISTS " + quoted_name(table_));
        } catch (const std::exception&) {
            // A temporary table goes with the session anyway.
        }
    }
    work_table_drop(const work_table_drop&) = delete;
    work_table_drop& operator=(const work_table_drop&) = delete;

private:
    mysql_connection& con_;
    std::string table_;
};

}  // namespace

namespace {

// One table's statements appended to a dump file: the table's head, the rows, and for an
// all-or-nothing script the statements that put the table in place.
void append_table(main_window_values& window, const sheet_opener& open, sql_dump_file& file,
                  const sheet_list& sheets) {
    const export_settings settings = window.settings();
    const table_layout layout = layout_of(settings);
    // A script keeps a table in step by the --key given (there is no server to ask): the rows
    // go into a temporary work table of its columns, then one statement does the rest.
    std::optional<column_mapping> proposed;
    std::optional<keyed_plan> keyed;
    if (keyed_mode(settings.existing_table)) {
        proposed = proposed_mapping(window);
        keyed = script_keyed_plan(*proposed, settings.existing_table, settings.key);
    }
    // Several tables' keyed rows go into work tables that the run of all of them makes and
    // brings the tables in step from.
    const bool work_held = keyed && !settings.keyed_work_table.empty();
    if (work_held) keyed->work_table = settings.keyed_work_table;
    std::optional<atomic_plan> atomic;
    if (settings.atomic && !keyed)
        atomic = plan_atomic(window.sql_table_name(), settings.existing_table == if_exists::truncate
                                                          ? if_exists::append
                                                          : settings.existing_table);
    const std::vector<std::string> head =
        work_held ? std::vector<std::string>{}
        : keyed   ? std::vector<std::string>{keyed_work_text(*keyed)}
                  : table_statements(window, layout, atomic, settings.existing_table);
    for (const std::string& statement : head) file.append(statement);
    auto sheet = open_or_report(window, open, sheets);
    // What the user is left with then: the byte-order mark and the CREATE TABLE text.
    if (!sheet) return;
    row_tally tally(window, *sheet);
    written_rows written(file, tally);
    try {
        // A script keeps a statement a row unless asked: its bytes are the ones users know.
        const auto statements =
            statements_of(window, *sheet,
                          keyed    ? keyed->work_table
                          : atomic ? atomic->rows_table()
                                   : window.sql_table_name(),
                          layout, max_statement_bytes, std::max(settings.rows_per_insert, 1),
                          proposed ? &*proposed : nullptr);
        export_rows(*statements, [&](const row_statement& statement) {
            file.append(statement.text);
            written.appended(statement);
            // Before the window's turn: a stop or a close it takes ends the run there, and a
            // file watched meanwhile grows.
            file.flush_when_due();
            written.count();
            window.process_pending_messages();
        });
        if (keyed && !work_held)
            for (const std::string& statement : keyed_script_ending({*keyed}))
                file.append(statement);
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
    // The session a dump file states in its preamble, before anything is sent for the table.
    con.exec_sql(transfer_session);
    const export_settings settings = window_.settings();
    const server_needs needs = learn_server_needs(con);
    // A table that is there is the model of the rows written into it.
    const std::optional<column_mapping> target = existing_target(window_);
    if (target) check_target_engine(needs, target->table, settings);
    if (settings.atomic && settings.existing_table == if_exists::replace)
        check_replaceable(con, window_.sql_table_name());
    // Emptying or keeping in step a table that is not there makes it, as a new table.
    const if_exists existing = target || settings.existing_table == if_exists::append ||
                                       settings.existing_table == if_exists::replace
                                   ? settings.existing_table
                                   : if_exists::fail;
    const table_layout layout = fit_layout(needs, window_, into_existing(existing));
    if (existing == if_exists::append && !target) check_append_target(con, window_);
    if (existing == if_exists::append && settings.atomic)
        check_transactional(con, window_.sql_table_name());
    if (!settings.skip_fields.empty() && !target)
        throw std::runtime_error("--skip-field leaves a sheet column out of a table that is "
                                 "there; table `" + window_.sql_table_name() +
                                 "` is made anew from every field. Nothing was sent");
    check_key_of(window_, open_sheet_, sheets, layout, &con);
    std::optional<keyed_plan> keyed;
    std::optional<atomic_plan> atomic;
    const bool work_held = keyed_mode(existing) && !settings.keyed_work_table.empty();
    if (keyed_mode(existing)) {
        keyed = keyed_plan_for(con, *target, existing, settings.key);
        if (work_held) keyed->work_table = settings.keyed_work_table;
    } else if (settings.atomic) {
        // Emptying the table and filling it again is one transaction, as appending is.
        atomic = plan_atomic(window_.sql_table_name(),
                             existing == if_exists::truncate ? if_exists::append : existing,
                             con.get_table_names());
    }
    // The table exists on the server before anything is read from the workbook; a failure of
    // the opening phase leaves it there, empty (all or nothing: the guard takes it back).
    for (const std::string& statement : work_held ? std::vector<std::string>{}
                                        : keyed
                                            ? std::vector<std::string>{keyed_work_text(*keyed)}
                                            : table_statements(window_, layout, atomic, existing))
        con.exec_sql(statement);
    // The work table of a keyed run goes with the run, however it ends.
    const work_table_drop dropped(con, keyed && !work_held ? keyed->work_table : std::string());
    std::optional<atomic_guard> guard;
    if (atomic) guard.emplace(con, window_, *atomic);
    auto sheet = open_or_report(window_, open_sheet_, sheets);
    if (!sheet) return;
    // Appending and emptying first under --atomic are one transaction, which no chunk commits.
    const bool appending = existing == if_exists::append || existing == if_exists::truncate;
    const bool transactional = transactional_engine(target ? target->table.engine : layout.engine);
    // Rows inside one transaction are committed by whoever holds it, not a chunk at a time.
    const bool held = (atomic && appending) || settings.in_transaction;
    // One transaction takes every row of an all-or-nothing append: said before any row.
    if (atomic && appending) {
        const std::string too_large =
            transaction_too_large(needs, sheet->range.rows - first_data_row(window_) + 1);
        if (!too_large.empty())
            throw std::runtime_error("--atomic can't append the rows in one transaction: " +
                                     too_large + ". Nothing was changed");
    }
    // Several rows to an INSERT unless asked otherwise; a chunk takes at least one statement.
    const chunk_limits limits = chunk_limits_for(needs);
    const int per_insert = std::min<long long>(
        settings.rows_per_insert > 0 ? settings.rows_per_insert : batched_rows_per_insert,
        static_cast<long long>(limits.rows));
    // Room for the packet's own header within max_allowed_packet.
    const std::size_t packet = needs.max_allowed_packet > 1024 ? needs.max_allowed_packet - 1024
                                                               : needs.max_allowed_packet;
    const std::string into = keyed    ? keyed->work_table
                             : atomic ? atomic->rows_table()
                                      : window_.sql_table_name();
    row_tally tally(window_, *sheet);
    const bool chunked = transactional && !held;
    const auto count = [&](const row_statement& done) {
        tally.done(done);
        if (chunked)
            window_.detail("committed sheet rows " +
                           std::to_string(done.first_row + sheet->range.first_row - 1) + " to " +
                           std::to_string(done.last_row + sheet->range.first_row - 1) + " (" +
                           grouped(done.rows) + " row" + (done.rows == 1 ? "" : "s") + ")");
    };
    const std::vector<int> sheet_columns = sheet_columns_of(*sheet->book, sheet->range);
    const auto statements = statements_of(window_, *sheet, into, layout,
                                          std::min(packet, max_statement_bytes), per_insert,
                                          target ? &*target : nullptr);
    const filled_columns filled = target ? filled_columns_of(*target)
                                         : filled_columns_of(window_.edit_prefix(), window_.grid(),
                                                             layout);
    const load_way way = choose_load_way({settings.load, settings.rows_per_insert > 0,
                                          settings.check_values || settings.values_checked,
                                          transactional, filled.types},
                                         needs);
    if (!way.why_not.empty()) window_.remark(way.why_not);
    window_.detail("load method " + std::string(load_method_name(way.method)) + ": " + way.why);
    try {
        bool inserts = way.method == load_method::insert;
        if (way.method == load_method::load_data) {
            try {
                window_.load_way("LOAD DATA LOCAL");
                load_data_rows(con, *statements,
                               {into, filled.list, filled.names, sheet->name, sheet->range,
                                needs.transaction_rows_limit > 0 || needs.transaction_bytes_limit > 0,
                                held, sheet_columns},
                               limits, window_, count);
            } catch (const load_data_refused& e) {
                window_.remark(std::string("the server refused LOAD DATA LOCAL (") + e.what() +
                               "): the rows go as INSERTs");
                inserts = true;
            }
        }
        if (way.method == load_method::bulk) {
            window_.load_way("MariaDB's array binding");
            // A bound number takes a byte or so more than its text: room to spare in a packet.
            statements->limit_statement_bytes(std::min(packet / 2, max_statement_bytes));
            send_bulk(con, *statements, limits, chunked, window_, count);
        }
        if (inserts) {
            window_.load_way(per_insert > 1 ? "batched INSERTs" : "an INSERT a row");
            send_inserts(con, window_, *statements, needs, limits, packet, transactional, chunked,
                         into, count);
        }
    } catch (statement_refused& e) {
        // Front ends name the rows by their place on the sheet.
        e.sheet = sheet->name;
        // "Refused whole" only where the engine took the statement back whole.
        e.whole = keyed || (e.whole && transactional);
        e.first_row += sheet->range.first_row - 1;
        e.last_row += sheet->range.first_row - 1;
        throw;
    }
    if (work_held) return;
    if (keyed) {
        const keyed_counts counts = finish_keyed(con, {*keyed}).front();
        window_.table_changed({counts.text(), {}});
        if (const std::string line = counts.not_found_text(); !line.empty()) window_.remark(line);
        return;
    }
    if (existing == if_exists::truncate)
        window_.table_changed({{}, atomic ? "DELETE" : "TRUNCATE TABLE"});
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
