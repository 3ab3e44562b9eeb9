#pragma once
// What the conversion functions read from, and report to, the main window. The wizard's window
// implements it over its controls; the command-line converter and the tests over plain values.

#include <exception>
#include <string>

#include "export_settings.h"
#include "field_grid.h"
#include "layout_counts.h"
#include "run_lines.h"

namespace tabrovia {

class mysql_connection;

class main_window_values {
public:
    virtual ~main_window_values() = default;

    virtual std::string filename() const = 0;        // the workbook path (caption of `filename`)
    virtual bool chk_names() const = 0;              // the first row holds the column names
    virtual std::string sql_table_name() const = 0;  // the table name
    virtual std::string edit_prefix() const = 0;     // the field name prefix
    virtual const FieldGrid& grid() const = 0;
    virtual mysql_connection& con1() = 0;
    // How the rows are grouped and what becomes of an existing table; the wizard's window
    // takes the defaults.
    virtual export_settings settings() const { return {}; }

    // The progress gauge.
    virtual void set_gauge_range(int minimum, int maximum) = 0;
    virtual void set_gauge_position(int position) = 0;

    // How many data rows have reached the file or the table so far, of the rows that the
    // sheet's used range offers below the names; called as each statement is done.
    virtual void rows_done(int /*rows*/, int /*of*/) {}

    // How a transfer's rows go to the table ("LOAD DATA LOCAL", "batched INSERTs"), told once
    // the run has chosen, for the closing line.
    virtual void load_way(const std::string& /*how*/) {}
    // A line on how the run goes, for those who asked to see it (--verbose): the way the rows
    // went and why, each chunk committed.
    virtual void detail(const std::string& /*line*/) {}

    // Lets the window handle its pending events (input, repainting); called after each
    // delivered statement of a dump, and after each batch of a transfer.
    virtual void process_pending_messages() = 0;

    // The field rows were proposed anew: `notice` lists the headers whose names the rule
    // changed beyond case and spaces ("2 headers renamed: ..."), empty when none was.
    virtual void headers_renamed(const std::string& /*notice*/) {}

    // The field rows were proposed anew from sheet `sheet`, whose table crosses merged areas
    // or holds hidden rows or columns that the run keeps as they are (`kept`; all 0 when none).
    virtual void layout_kept(const std::string& /*sheet*/, const layout_counts& /*kept*/) {}

    // A modal message box with one OK button, titled with the application title.
    virtual void notice(const std::string& text) = 0;

    // One line about how the run goes that needs no answer (why the table's engine is not
    // the one asked for, a work table left behind); told with the run's outcome.
    virtual void remark(const std::string& /*line*/) {}

    // What the run did to a table that was there (rows updated, the table emptied first), for
    // the closing line; called once, when the run has done it.
    virtual void table_changed(const table_outcome& /*outcome*/) {}

    // A failure that ends a step, shown as a notice of its message. A front end that names
    // the place of a fault (the workbook, sheet and cell) in its own words tells it so.
    virtual void show_failure(const std::exception& failure) { notice(failure.what()); }

    // The workbook or its worksheet could not be opened for the field proposal: the failure,
    // then the window's own notice that the file could not be opened.
    virtual void could_not_open(const std::exception& failure) {
        show_failure(failure);
        notice("Could not open this File!");
    }
};

}  // namespace tabrovia
