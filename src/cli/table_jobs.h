#pragma once
// The tables of a run of several: the workbooks, opened one at a time, and each chosen sheet
// of each with the table it goes into.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "engines/workbook.h"
#include "funcs/field_grid.h"
#include "funcs/selected_sheet.h"
#include "terminal_window_values.h"

namespace tabrovia {

// One workbook of the run. A file is open while its own tables are checked or run, so that a
// run of many monthly workbooks holds one of them at a time; standard input, which can be
// read only once, stays open.
class run_workbook {
public:
    explicit run_workbook(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The workbook, with the sheet that `sheets` selects active.
    std::shared_ptr<workbook> active(terminal_window_values& window, const sheet_list& sheets);
    // The workbook's sheets, the one it shows first selected.
    sheet_list sheets();
    // The lines --list-sheets prints for it.
    std::vector<std::string> sheet_lines();
    void close();

private:
    void open();

    std::string path_;
    std::shared_ptr<workbook> book_;
    int active_ = -1;
};

// The workbooks of the run, the one in use open.
class workbook_shelf {
public:
    explicit workbook_shelf(const std::vector<std::string>& paths);

    std::size_t size() const { return books_.size(); }
    const std::string& path(std::size_t b) const { return books_[b].path(); }
    // Workbook `b`, the one in use before it closed.
    run_workbook& use(std::size_t b);

private:
    std::vector<run_workbook> books_;
    std::size_t open_ = 0;
};

// One sheet's table in the run.
struct table_job {
    std::size_t book = 0;
    sheet_list sheets;  // selecting the job's sheet
    std::string table;
    // The first job of its table makes it; the later ones (--into) add their rows to it.
    bool makes_table = true;
    FieldGrid fields;
    // The rows its sheet offers below the names, once its fields are gathered.
    int rows = 0;
};

std::string sheet_of(const table_job& job);

// Every chosen sheet of every workbook, with the table it goes into: --into's, the sheet's
// (several sheets), the workbook's file (several workbooks) or --table's, each filtered as a
// typed table name is. Throws, before anything is read of the sheets, where a name gives no
// valid table name or two sheets would give the same table without --into.
std::vector<table_job> plan_table_jobs(const cli_options& options, terminal_window_values& window,
                                       workbook_shelf& books);

}  // namespace tabrovia
