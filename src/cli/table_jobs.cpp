/*
 * Plans which sheet of which workbook goes into which table, and opens and closes the workbooks
 * along the way. plan_table_jobs goes through the shelf book by book and appends one job per
 * chosen sheet; a job refers to its book by index, not by pointer. workbook_shelf::use closes the
 * book used before, and a run_workbook opens itself again on demand, so a book closed during
 * planning can be asked for its sheets later.
 */
#include "table_jobs.h"

#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "funcs/myfuns.h"
#include "sheet_listing.h"
#include "sheet_steps.h"

namespace tabrovia {

namespace {

// A table name from a typed name, a sheet's or a workbook's, filtered as a typed table name
// is; throws naming `what` when nothing valid is left of it.
std::string table_name_of(const std::string& name, const name_rule& rule, const std::string& what,
                          const std::string& remedy) {
    std::string table = rule.filtered(name);
    if (!rule.valid_start(table))
        throw std::runtime_error(what + " gives no valid table name; " + remedy);
    return table;
}

// "orders 2026 01" of "/data/orders-2026-01.xlsx": file names part their words with - and .
// where sheet names have blanks, which the filter turns into _.
std::string file_stem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes, and a leading dot is no extension: "orders.2026.xlsx" becomes
    // "orders 2026", while ".xlsx" loses only its dot, in the loop below.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    for (char& c : name)
        if (c == '-' || c == '.') c = ' ';
    return name;
}

}  // namespace

std::shared_ptr<workbook> run_workbook::active(terminal_window_values& window,
                                               const sheet_list& sheets) {
    open();
    if (active_ != sheets.selected) {
        book_->set_read_meter(&window.show_reading());
        activate_selected_sheet(*book_, sheets);
        active_ = sheets.selected;
    }
    return book_;
}

sheet_list run_workbook::sheets() {
    open();
    sheet_list list;
    myfuns::loadsheets(*book_, list);
    return list;
}

std::vector<std::string> run_workbook::sheet_lines() {
    open();
    return sheet_listing(*book_);
}

void run_workbook::close() {
    // This drops only the object's own reference: a pointer that active() handed out keeps the
    // workbook alive until its holder lets go.
    if (path_ != "-") book_.reset();
}

void run_workbook::open() {
    if (book_) return;
    book_ = path_ == "-" ? open_workbook(STDIN_FILENO, path_) : open_workbook(path_);
    // A newly opened book has had no sheet activated through active(), so the position remembered
    // from before close() is forgotten; otherwise asking for the same sheet again would skip its
    // activation.
    active_ = -1;
}

workbook_shelf::workbook_shelf(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) books_.emplace_back(path);
}

run_workbook& workbook_shelf::use(std::size_t b) {
    // Before the first call open_ is 0 with nothing open; closing an unopened book merely resets
    // an empty pointer. `b` must be below size(), as it is not checked.
    if (open_ != b && open_ < books_.size()) books_[open_].close();
    open_ = b;
    return books_[b];
}

std::string sheet_of(const table_job& job) {
    return job.sheets.names[static_cast<std::size_t>(job.sheets.selected)];
}

std::vector<table_job> plan_table_jobs(const cli_options& options, terminal_window_values& window,
                                       workbook_shelf& books) {
    std::vector<table_job> jobs;
    const bool several_books = books.size() > 1;
    const name_rule rule(options.run.names);
    for (std::size_t b = 0; b < books.size(); ++b) {
        // Set before the book is opened, so that a message about a failure there names this book.
        window.workbook_path = books.path(b);
        const sheet_list sheets = books.use(b).sheets();
        // Runs parallel to `chosen`: tables[k] names the table of chosen[k]. The last two branches
        // add a single name, so they rely on one sheet being chosen.
        std::vector<std::string> tables;
        const std::vector<int> chosen = chosen_sheets(options, sheets);
        if (options.into) {
            tables.assign(chosen.size(),
                          table_name_of(*options.into, rule, "--into \"" + *options.into + "\"",
                                        "give a name of letters, digits and _"));
        } else if (options.several_sheets()) {
            tables = sheet_table_names(sheets, chosen, options);
        } else if (several_books) {
            tables.push_back(table_name_of(
                file_stem(books.path(b)), rule, "workbook \"" + books.path(b) + "\"",
                "put it into a table with --into TABLE, or convert it on its own with --table"));
        } else {
            tables.push_back(table_name_of(options.table, rule, "--table \"" + options.table + "\"",
                                           "give a name of letters, digits and _"));
        }
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            table_job job;
            job.book = b;
            job.sheets = sheets;
            job.sheets.selected = chosen[k];
            job.table = tables[k];
            // Jobs of earlier books count too. Without --into, "orders-2026.xlsx" and
            // "orders.2026.xlsx" both have the stem "orders 2026" and are refused; with it, the
            // first job keeps makes_table and the later ones lose it.
            for (const table_job& earlier : jobs) {
                if (earlier.table != job.table) continue;
                if (!options.into)
                    throw std::runtime_error(
                        "sheet \"" + sheet_of(earlier) + "\" of " +
                        books.path(earlier.book) + " and sheet \"" + sheet_of(job) +
                        "\" of " + books.path(b) + " both give the table name `" +
                        job.table + "`; put them into one table with --into TABLE");
                job.makes_table = false;
            }
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}

}  // namespace tabrovia
