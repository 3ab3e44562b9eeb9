#pragma once
// What the conversion functions read from, and report to, the main window. The wizard's window
// implements it over its controls; the command-line converter and the tests over plain values.

#include <string>

#include "field_grid.h"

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
    // Empty cells of text fields are written NULL too, not ''.
    virtual bool empty_null() const = 0;
    virtual mysql_connection& con1() = 0;

    // The progress gauge.
    virtual void set_gauge_range(int minimum, int maximum) = 0;
    virtual void set_gauge_position(int position) = 0;

    // Lets the window handle its pending events (input, repainting); called after each
    // delivered row of an export.
    virtual void process_pending_messages() = 0;

    // A modal message box with one OK button, titled with the application title.
    virtual void notice(const std::string& text) = 0;
};

}  // namespace tabrovia
