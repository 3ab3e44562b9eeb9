#pragma once
// The window's values as one sheet of several sees them: that sheet's table name and field
// rows, everything else (the workbook, the options, the progress, the connection) the
// window's own. The conversion functions check and export each chosen sheet through one.

#include <optional>
#include <string>

#include "funcs/main_window_values.h"

namespace tabrovia {

class sheet_job_values : public main_window_values {
public:
    sheet_job_values(main_window_values& window, std::string table, const FieldGrid& fields)
        : window_(window), table_(std::move(table)), fields_(fields) {}
    // The same under `settings` in place of the window's: a sheet's part of a larger run.
    sheet_job_values(main_window_values& window, std::string table, const FieldGrid& fields,
                     export_settings settings)
        : window_(window), table_(std::move(table)), fields_(fields), settings_(std::move(settings)) {}

    std::string filename() const override { return window_.filename(); }
    bool chk_names() const override { return window_.chk_names(); }
    std::string sql_table_name() const override { return table_; }
    std::string edit_prefix() const override { return window_.edit_prefix(); }
    const FieldGrid& grid() const override { return fields_; }
    mysql_connection& con1() override { return window_.con1(); }
    export_settings settings() const override { return settings_ ? *settings_ : window_.settings(); }
    void set_gauge_range(int minimum, int maximum) override {
        window_.set_gauge_range(minimum, maximum);
    }
    void set_gauge_position(int position) override { window_.set_gauge_position(position); }
    void rows_done(int rows, int of) override { window_.rows_done(rows, of); }
    void load_way(const std::string& how) override { window_.load_way(how); }
    void process_pending_messages() override { window_.process_pending_messages(); }
    void headers_renamed(const std::string& notice) override { window_.headers_renamed(notice); }
    void notice(const std::string& text) override { window_.notice(text); }
    void remark(const std::string& line) override { window_.remark(line); }
    void table_changed(const table_outcome& outcome) override { window_.table_changed(outcome); }
    void show_failure(const std::exception& failure) override { window_.show_failure(failure); }
    void could_not_open(const std::exception& failure) override {
        window_.could_not_open(failure);
    }

private:
    main_window_values& window_;
    std::string table_;
    const FieldGrid& fields_;
    std::optional<export_settings> settings_;
};

}  // namespace tabrovia
