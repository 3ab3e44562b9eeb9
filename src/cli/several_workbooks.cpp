#include "several_workbooks.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engines/mysql/mysql_connection.h"
#include "engines/mysql/server_needs.h"
#include "engines/workbook.h"
#include "field_edits.h"
#include "funcs/atomic_load.h"
#include "funcs/commit_chunks.h"
#include "funcs/existing_target.h"
#include "funcs/keyed_load.h"
#include "funcs/myfuns.h"
#include "funcs/run_lines.h"
#include "funcs/several_tables.h"
#include "funcs/sheet_range.h"
#include "funcs/shown_cells.h"
#include "funcs/source_column.h"
#include "funcs/sql_dump_file.h"
#include "funcs/statement_texts.h"
#include "funcs/table_without_data.h"
#include "funcs/type_proposal.h"
#include "interrupt_watch.h"
#include "run_report.h"
#include "server_target.h"
#include "sheet_steps.h"
#include "table_jobs.h"
#include "terminal_text.h"

namespace tabrovia {

namespace {

// "day, note": the field names of a grid, for a message.
std::string names_text(const FieldGrid& grid) {
    std::string text;
    for (const field_row& row : grid.rows) text += (text.empty() ? "" : ", ") + row.name;
    return text;
}

// Whether the sheets of two grids have the same columns: as many, and with names the same
// names in the same order, in any letter case (as the server compares column names).
bool same_columns(const FieldGrid& a, const FieldGrid& b, bool by_name) {
    if (a.rows.size() != b.rows.size()) return false;
    if (!by_name) return true;
    for (std::size_t k = 0; k < a.rows.size(); ++k)
        if (myfuns::spchar_filter(a.rows[k].name) != myfuns::spchar_filter(b.rows[k].name))
            return false;
    return true;
}

class several_tables_run {
public:
    several_tables_run(const cli_options& options, terminal_window_values& window,
                       const interrupt_watch& signals)
        : options_(options), window_(window), signals_(signals), books_(options.workbooks) {
        // The range is applied here, beneath the added column (see view()).
        window_.export_options.range.reset();
    }

    int run() {
        if (options_.list_sheets) return list_sheets();
        jobs_ = plan_table_jobs(options_, window_, books_);
        const bool converts = !options_.show_fields && !options_.preview_rows;
        if (!gather_fields(converts)) return 1;
        if (jobs_.empty()) return 0;
        if (!converts) return show();
        const bool joint = options_.run.atomic && jobs_.size() > 1;
        if (options_.server && !server_ready(joint)) return 1;
        const interrupt_watch::deferral noted(signals_);
        if (!joint) return each_on_its_own();
        return options_.output ? joint_script() : joint_transfer();
    }

private:
    int list_sheets() {
        bool headed = false;
        for (std::size_t b = 0; b < books_.size(); ++b) {
            if (books_.size() > 1) {
                std::fprintf(stdout, "%s%s:\n", headed ? "\n" : "",
                             escape_controls(books_.path(b)).c_str());
                headed = true;
            }
            print_lines(books_.use(b).sheet_lines());
        }
        return 0;
    }

    // The job's table as every reader sees it: the range of the sheet, and after its columns
    // the one of --source-column (after the range, so that the range does not cut it away).
    std::shared_ptr<workbook> view(const table_job& job, bool with_source) {
        std::shared_ptr<workbook> sheet =
            shown_cells(books_.use(job.book).active(window_, job.sheets), options_.run, options_.names);
        if (!with_source || !options_.source_column) return sheet;
        return with_source_column(std::move(sheet), options_.names, *options_.source_column,
                                  source_text(books_.path(job.book), sheet_of(job)));
    }

    myfuns funs_for(const table_job& job) {
        return myfuns(window_, [this, &job](const std::string&, const sheet_list&) {
            return view(job, true);
        });
    }

    // Each job's field rows, the later jobs of a table under the first one's; the sheets
    // without data are left out, with a line saying so. With `check`, every value of every job
    // is held against its fields before anything is written.
    bool gather_fields(bool check) {
        const std::vector<column_census> joint = joint_census();
        std::vector<table_job> kept;
        for (table_job& job : jobs_) {
            window_.workbook_path = books_.path(job.book);
            window_.table_name = job.table;
            if (!table_has_data(*view(job, false), options_.names)) {
                window_.message("sheet \"" + sheet_of(job) +
                                "\" holds no data: no table is made of it");
                if (job.makes_table && options_.into) pass_making_on(job);
                continue;
            }
            myfuns funs = funs_for(job);
            if (!fields_of_sheet(options_, window_, funs, job.sheets)) return false;
            if (!joint.empty()) {
                // The types that take every sheet's values, the fields the user gave kept.
                propose_from_census(joint, window_.fields);
                for (const field_edit_option& edit : options_.field_edits)
                    apply_field_edit(window_.fields, edit);
            }
            if (options_.source_column)
                apply_field_edit(window_.fields,
                                 {static_cast<int>(window_.fields.rows.size()),
                                  *options_.source_column, "VARCHAR", "255"});
            if (!job.makes_table) {
                const table_job& first = first_of(job.table, kept);
                if (!same_columns(first.fields, window_.fields, options_.names))
                    throw std::runtime_error(
                        "sheet \"" + sheet_of(job) + "\" has the columns (" +
                        names_text(window_.fields) + ") where table `" + job.table +
                        "` takes (" + names_text(first.fields) + ") from sheet \"" +
                        sheet_of(first) + "\" of " + books_.path(first.book) +
                        ": the sheets put into one table need the same columns in the same "
                        "order");
                window_.fields = first.fields;
            }
            job.fields = window_.fields;
            job.rows = view(job, false)->used().rows - (options_.names ? 1 : 0);
            if (check && !values_pass(funs, window_, job.sheets, options_)) return false;
            kept.push_back(std::move(job));
        }
        jobs_ = std::move(kept);
        return true;
    }

    // With --detect-types and --into, what the cells of every sheet with data hold, for types
    // proposed from all of them together; empty otherwise.
    std::vector<column_census> joint_census() {
        std::vector<column_census> census;
        if (!options_.detect_types || !options_.into) return census;
        for (const table_job& job : jobs_) {
            if (!table_has_data(*view(job, false), options_.names)) continue;
            add_to_census(*view(job, true), options_.names ? 2 : 1, census,
                          [this] { window_.process_pending_messages(); });
        }
        return census;
    }

    // A sheet without data makes no table: the next sheet of the same table does.
    void pass_making_on(const table_job& empty) {
        for (table_job& job : jobs_)
            if (&job != &empty && job.table == empty.table && !job.makes_table) {
                job.makes_table = true;
                return;
            }
    }

    static const table_job& first_of(const std::string& table, const std::vector<table_job>& jobs) {
        for (const table_job& job : jobs)
            if (job.table == table) return job;
        throw std::logic_error("no sheet makes table `" + table + "`");
    }

    int show() {
        cli_options each = options_;
        each.run.range.reset();
        for (std::size_t k = 0; k < jobs_.size(); ++k) {
            const table_job& job = jobs_[k];
            if (jobs_.size() > 1) {
                window_.end_progress_line();
                std::fprintf(stdout, "%stable `%s` of sheet \"%s\"%s:\n", k == 0 ? "" : "\n",
                             job.table.c_str(), escape_controls(sheet_of(job)).c_str(),
                             books_.size() > 1
                                 ? (" of " + escape_controls(books_.path(job.book))).c_str()
                                 : "");
            }
            const int status = run_job(each, job, job.table, nullptr);
            if (status != 0) return status;
        }
        return 0;
    }

    // The distinct tables of the run, in order.
    std::vector<std::string> tables() const {
        std::vector<std::string> names;
        for (const table_job& job : jobs_)
            if (job.makes_table) names.push_back(job.table);
        return names;
    }

    // Every table the server would refuse, found before the first is made; for an
    // all-or-nothing append, every table that could not take the rows back.
    bool server_ready(bool joint) {
        const if_exists existing = options_.run.existing_table;
        // The rows the one transaction of appended rows takes: every sheet's, and for the
        // tables to empty, the rows the DELETE takes away.
        long long held_rows = 0;
        for (const table_job& job : jobs_) held_rows += job.rows;
        for (const std::string& table : tables()) {
            if ((existing == if_exists::fail || joint) &&
                !prepare_server(window_, *options_.server, existing, table))
                return false;
            if (!joint || !into_existing(existing)) continue;
            // Made anew, such a table would commit the one transaction: a run of one table
            // makes it as a new table.
            if (existing != if_exists::append && table_engine(window_.con1(), table).empty())
                throw std::runtime_error(
                    "there is no table `" + table + "` to " +
                    (existing == if_exists::truncate ? "empty" : "keep in step") +
                    ": --atomic over several tables needs each of them "
                    "there; make it first, or convert its sheet on its "
                    "own. Nothing was sent");
            check_transactional(window_.con1(), table);
            if (existing == if_exists::truncate) held_rows += window_.rows_before_run;
        }
        if (joint && (existing == if_exists::append || existing == if_exists::truncate)) {
            const std::string too_large =
                transaction_too_large(learn_server_needs(window_.con1()), held_rows);
            if (!too_large.empty())
                throw std::runtime_error("--atomic can't take the rows of every table in one "
                                         "transaction: " +
                                         too_large + ". Nothing was sent");
        }
        return true;
    }

    // One job's rows into `into` (the table or its work table), as `each` asks.
    int run_job(cli_options each, const table_job& job, const std::string& into,
                sql_dump_file* dump) {
        window_.workbook_path = books_.path(job.book);
        window_.table_name = into;
        window_.fields = job.fields;
        window_.export_options = each.run;
        myfuns funs = funs_for(job);
        return run_of_sheet(each, window_, funs, job.sheets, dump, signals_);
    }

    // The options of one job: its values held already, the range applied by view().
    cli_options job_options(const table_job& job, bool joint) const {
        cli_options each = options_;
        each.run.range.reset();
        each.run.check_values = false;
        each.run.values_checked = options_.run.check_values;
        if (joint) {
            each.run.atomic = false;
            each.quiet = true;
            // No default: a mode added later must say here how its rows join the run.
            switch (options_.run.existing_table) {
            case if_exists::fail:
            case if_exists::replace:
                // A work table is new; the later sheets of a table are added to the first's.
                each.run.existing_table = job.makes_table ? if_exists::fail : if_exists::append;
                break;
            case if_exists::truncate:
                // Emptied by the run's opening, within its one transaction.
                each.run.existing_table = if_exists::append;
                [[fallthrough]];
            case if_exists::append:
                // Straight into the tables, within the run's one transaction: no commit of
                // its own.
                each.run.in_transaction = true;
                break;
            case if_exists::upsert:
            case if_exists::update:
            case if_exists::insert_new:
                // Into the table's work table; the run brings the tables in step at the end.
                each.run.keyed_work_table = keyed_plan_of(job.table).work_table;
                break;
            }
        } else if (!job.makes_table) {
            switch (options_.run.existing_table) {
            case if_exists::fail:
            case if_exists::replace:
                // The table's first sheet has made it.
                each.run.existing_table = if_exists::append;
                break;
            case if_exists::append:
            case if_exists::truncate:
            case if_exists::upsert:
            case if_exists::update:
            case if_exists::insert_new: break;  // each workbook into the table that is there
            }
        }
        return each;
    }

    int each_on_its_own() {
        std::optional<sql_dump_file> dump;
        if (options_.output) dump.emplace(*options_.output);
        for (std::size_t k = 0; k < jobs_.size(); ++k) {
            const table_job& job = jobs_[k];
            // A failure tells the rows of the table's every sheet: the earlier ones' are in.
            window_.rows_of_later_sheets = 0;
            for (std::size_t later = k + 1; later < jobs_.size(); ++later)
                if (jobs_[later].table == job.table)
                    window_.rows_of_later_sheets += jobs_[later].rows;
            const int status = run_job(job_options(job, false), job, job.table,
                                       dump ? &*dump : nullptr);
            if (status != 0) return status;
            const bool next_same = k + 1 < jobs_.size() && jobs_[k + 1].table == job.table;
            window_.rows_of_earlier_sheets =
                next_same ? window_.rows_of_earlier_sheets + window_.rows_delivered : 0;
        }
        if (dump) dump->close();
        return 0;
    }

    // The closing lines of an all-or-nothing run, once every table is in place.
    struct loaded {
        std::string table;
        int rows;
        std::chrono::steady_clock::duration took;
        table_outcome outcome;
    };
    void say_loaded(const std::vector<loaded>& done) {
        if (options_.quiet) return;
        for (const loaded& one : done) {
            window_.table_name = one.table;
            window_.rows_delivered = one.rows;
            window_.outcome = one.outcome;
            window_.say(success_line(options_, window_, one.took));
        }
    }

    const keyed_plan& keyed_plan_of(const std::string& table) const {
        for (const keyed_plan& plan : keyed_)
            if (plan.table == table) return plan;
        throw std::logic_error("no work table is planned for `" + table + "`");
    }

    // The keyed modes' plan of each table, its work table made (on `con`, or in `dump`)
    // before any row.
    void plan_keyed(mysql_connection* con, sql_dump_file* dump) {
        for (const table_job& job : jobs_) {
            if (!job.makes_table) continue;
            window_.workbook_path = books_.path(job.book);
            window_.table_name = job.table;
            window_.fields = job.fields;
            window_.export_options = options_.run;
            const if_exists mode = options_.run.existing_table;
            keyed_.push_back(
                con ? keyed_plan_for(*con, *existing_target(window_), mode, options_.run.key)
                    : script_keyed_plan(proposed_mapping(window_), mode, options_.run.key));
            if (con)
                con->exec_sql(keyed_work_text(keyed_.back()));
            else
                dump->append(keyed_work_text(keyed_.back()));
        }
    }

    // The closing line of each table of a keyed run, from what its statement did; the rows
    // of a table are the ones of all its sheets, its time theirs and the one transaction's
    // (`finish`) that put every table in step.
    std::vector<loaded> keyed_loaded(const std::vector<loaded>& done,
                                     const std::vector<keyed_counts>& counts,
                                     std::chrono::steady_clock::duration finish = {}) {
        std::vector<loaded> tables;
        for (std::size_t k = 0; k < keyed_.size(); ++k) {
            loaded one{keyed_[k].table, 0, finish, {}};
            for (const loaded& job : done)
                if (job.table == one.table) {
                    one.rows += job.rows;
                    one.took += job.took;
                }
            if (!counts.empty()) {
                one.outcome.counts = counts[k].text();
                if (const std::string line = counts[k].not_found_text(); !line.empty())
                    window_.remark("table `" + one.table + "`: " + line);
            }
            tables.push_back(std::move(one));
        }
        return tables;
    }

    // Loads every job; `before_job` runs before each job's rows.
    template <class BeforeJob>
    int load_jobs(const joint_load& load, std::vector<loaded>& done, sql_dump_file* dump,
                  BeforeJob&& before_job) {
        for (const table_job& job : jobs_) {
            const atomic_plan& plan = load.plan_of(job.table);
            before_job(job, plan);
            const auto started = std::chrono::steady_clock::now();
            const int status = run_job(job_options(job, true), job, plan.rows_table(), dump);
            if (status != 0) return status;
            table_outcome outcome;
            if (options_.run.existing_table == if_exists::truncate && job.makes_table)
                outcome.emptied_by = "DELETE";
            done.push_back({job.table, window_.rows_delivered,
                            std::chrono::steady_clock::now() - started, outcome});
        }
        return 0;
    }

    int joint_script() {
        const joint_load load = plan_joint(tables(), options_.run.existing_table);
        sql_dump_file dump(*options_.output);
        for (const std::string& statement : joint_opening(load)) dump.append(statement);
        const bool keyed = keyed_mode(options_.run.existing_table);
        if (keyed) plan_keyed(nullptr, &dump);
        std::vector<loaded> done;
        const int status =
            load_jobs(load, done, &dump, [&](const table_job& job, const atomic_plan& plan) {
                // A work table left by a load of the script that stopped half-way goes first.
                if (load.into_work_tables() && job.makes_table) dump.append(atomic_undo(plan));
            });
        if (status != 0) return status;
        const atomic_ending ending = joint_closing(load, nullptr);
        for (const std::string& statement : ending.put_in_place) dump.append(statement);
        for (const std::string& statement : ending.tidy_up) dump.append(statement);
        if (keyed)
            for (const std::string& statement : keyed_script_ending(keyed_)) dump.append(statement);
        dump.close();
        say_loaded(keyed ? keyed_loaded(done, {}) : done);
        return 0;
    }

    int joint_transfer() {
        mysql_connection& con = window_.con1();
        // Until every table is in place, a failure leaves every one of them as it was.
        window_.tables_of_run = tables();
        const std::vector<std::string> present = con.get_table_names();
        const joint_load load = plan_joint(tables(), options_.run.existing_table, present);
        // Each undoes its part, the last made first.
        std::deque<atomic_guard> guards;
        for (const std::string& statement : joint_opening(load)) con.exec_sql(statement);
        // The keyed modes' work tables are temporary, and their transaction takes itself back.
        const bool keyed = keyed_mode(options_.run.existing_table);
        if (keyed) plan_keyed(&con, nullptr);
        if (!load.into_work_tables() && !keyed)
            guards.emplace_front(con, window_, load.plans.front());
        std::vector<loaded> done;
        const int status =
            load_jobs(load, done, nullptr, [&](const table_job& job, const atomic_plan& plan) {
                if (load.into_work_tables() && job.makes_table)
                    guards.emplace_front(con, window_, plan);
            });
        if (status != 0) return status;
        if (keyed) {
            const auto started = std::chrono::steady_clock::now();
            const std::vector<keyed_counts> counts = finish_keyed(con, keyed_);
            const auto finish = std::chrono::steady_clock::now() - started;
            window_.tables_of_run.clear();
            for (const keyed_plan& plan : keyed_) {
                try {
                    con.exec_sql("DROP TEMPORARY TABLE IF EXISTS " + quoted_name(plan.work_table));
                } catch (const std::exception&) {
                    // The tables are in step; a temporary table goes with the session anyway.
                }
            }
            say_loaded(keyed_loaded(done, counts, finish));
            return 0;
        }
        put_tables_in_place(con, window_, joint_closing(load, &present), guards);
        window_.tables_of_run.clear();
        say_loaded(done);
        return 0;
    }

    const cli_options& options_;
    terminal_window_values& window_;
    const interrupt_watch& signals_;
    workbook_shelf books_;
    std::vector<table_job> jobs_;
    // The keyed modes' plans of an all-or-nothing run, a table each.
    std::vector<keyed_plan> keyed_;
};

}  // namespace

bool runs_several_tables(const cli_options& options) {
    return options.workbooks.size() > 1 || options.several_sheets() || options.into ||
           options.source_column;
}

int convert_several(const cli_options& options, terminal_window_values& window,
                    const interrupt_watch& signals) {
    return several_tables_run(options, window, signals).run();
}

}  // namespace tabrovia
