#pragma once
// Main window values held as plain fields: what the command-line converter and the tests use
// in place of the wizard's window. Notices are collected in order.

#include <vector>

#include "main_window_values.h"
#include "../engines/mysql/mysql_connection.h"

namespace tabrovia {

class plain_window_values : public main_window_values {
public:
    std::string workbook_path;
    bool names_in_first_row = false;
    std::string table_name = "New_table";
    std::string prefix;
    FieldGrid fields;
    mysql_connection connection;
    export_settings export_options;
    int rows_delivered = 0, rows_offered = 0;
    int gauge_min = 0, gauge_max = 100, gauge_position = 0;
    std::vector<std::string> notices;
    std::string rows_went;  // how a transfer's rows went: load_way()

    std::string filename() const override { return workbook_path; }
    bool chk_names() const override { return names_in_first_row; }
    std::string sql_table_name() const override { return table_name; }
    std::string edit_prefix() const override { return prefix; }
    const FieldGrid& grid() const override { return fields; }
    mysql_connection& con1() override { return connection; }
    export_settings settings() const override { return export_options; }
    void set_gauge_range(int minimum, int maximum) override {
        gauge_min = minimum;
        gauge_max = maximum;
    }
    void set_gauge_position(int position) override { gauge_position = position; }
    void rows_done(int rows, int of) override {
        rows_delivered = rows;
        rows_offered = of;
    }
    void load_way(const std::string& how) override { rows_went = how; }
    void process_pending_messages() override {}
    void notice(const std::string& text) override { notices.push_back(text); }
};

}  // namespace tabrovia
