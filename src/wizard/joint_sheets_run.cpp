/*
 * Runs several sheet jobs as one load, either written into a script or sent over the window's
 * connection. Both paths plan the load from the jobs' table names, issue its opening statements,
 * let myfuns write each job's rows into the table its plan names, and finish with the joint
 * closing. The order matters: nothing is put in place until the last job's rows are through.
 */
#include "joint_sheets_run.h"

#include <deque>
#include <stdexcept>

#include "engines/mysql/mysql_connection.h"
#include "funcs/atomic_load.h"
#include "funcs/myfuns.h"
#include "funcs/several_tables.h"
#include "funcs/sql_dump_file.h"
#include "sheet_job_values.h"

namespace tabrovia {
namespace {

std::vector<std::string> tables_of(const std::vector<sheet_job>& jobs) {
    std::vector<std::string> tables;
    for (const sheet_job& job : jobs) tables.push_back(job.table);
    return tables;
}

// A job's own settings within the joint load: its rows into a new work table, or straight
// into the table that is there within the load's one transaction; no load of its own.
export_settings job_settings(export_settings settings, const joint_load& load) {
    // The joint load does the all-or-nothing work itself, so a job must not start a second one
    // inside it.
    settings.atomic = false;
    if (load.into_work_tables())
        settings.existing_table = if_exists::fail;
    else
        settings.in_transaction = true;
    return settings;
}

}  // namespace

void joint_script(main_window_values& window, const std::string& path,
                  const std::vector<sheet_job>& jobs, const joint_step& before_job) {
    // Read once, so that every job runs under the same settings whatever before_job does to the
    // window.
    const export_settings settings = window.settings();
    const joint_load load = plan_joint(tables_of(jobs), settings.existing_table);
    sql_dump_file dump(path);
    for (const std::string& statement : joint_opening(load)) dump.append(statement);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const atomic_plan& plan = load.plan_of(jobs[k].table);
        // A work table left by a load of the script that stopped half-way goes first.
        if (load.into_work_tables()) dump.append(atomic_undo(plan));
        before_job(k);
        sheet_job_values values(window, plan.rows_table(), *jobs[k].rows, job_settings(settings, load));
        myfuns(values).dump_file(dump, jobs[k].sheets);
    }
    // No connection is asked here which tables exist, hence the null list. An exception in a job
    // leaves the loop first, so the script then lacks the statements that put tables in place.
    const atomic_ending ending = joint_closing(load, nullptr);
    for (const std::string& statement : ending.put_in_place) dump.append(statement);
    for (const std::string& statement : ending.tidy_up) dump.append(statement);
    dump.close();
}

void joint_transfer(main_window_values& window, const std::vector<sheet_job>& jobs,
                    const joint_step& before_job) {
    const export_settings settings = window.settings();
    const if_exists mode = settings.existing_table;
    if (mode == if_exists::truncate || keyed_mode(mode))
        throw std::runtime_error("\"All or nothing\" over several sheets makes their tables anew "
                                 "or appends to them; Truncate, Upsert, Update and Insert New go "
                                 "a table at a time without it. Nothing was changed");
    mysql_connection& con = window.con1();
    const std::vector<std::string> tables = tables_of(jobs);
    // Every table is checked before the opening statements, so a refusal for the last one comes
    // before anything has begun.
    if (mode == if_exists::append)
        for (const std::string& table : tables) check_transactional(con, table);
    // Taken before the load creates tables of its own; planning and closing both work from this
    // same list.
    const std::vector<std::string> present = con.get_table_names();
    const joint_load load = plan_joint(tables, mode, present);
    // Each undoes its part, the last made first, unless every table is in place.
    std::deque<atomic_guard> guards;
    for (const std::string& statement : joint_opening(load)) con.exec_sql(statement);
    // One transaction needs one guard, however many jobs there are; with work tables, three jobs
    // on three tables make three guards, each set up before its rows are sent.
    if (!load.into_work_tables()) guards.emplace_front(con, window, load.plans.front());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const atomic_plan& plan = load.plan_of(jobs[k].table);
        if (load.into_work_tables()) guards.emplace_front(con, window, plan);
        before_job(k);
        sheet_job_values values(window, plan.rows_table(), *jobs[k].rows, job_settings(settings, load));
        myfuns(values).start_transfer(jobs[k].sheets);
    }
    put_tables_in_place(con, window, joint_closing(load, &present), guards);
}

}  // namespace tabrovia
