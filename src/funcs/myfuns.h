#pragma once
// The conversion functions that the windows call: the name rules, the sheet catalogue, the
// statement texts and the two export runs. An instance holds nothing but the window whose
// values it reads and the way it opens the selected worksheet.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "check_report.h"
#include "field_grid.h"
#include "main_window_values.h"
#include "selected_sheet.h"
#include "table_preview.h"

namespace tabrovia {

class sql_dump_file;

class myfuns {
public:
    explicit myfuns(main_window_values& window,
                    sheet_opener open_sheet = [](const std::string& filename,
                                                 const sheet_list& sheets) {
                        return open_selected_sheet(filename, sheets);
                    })
        : window_(window), open_sheet_(within_settings_range(window, std::move(open_sheet))) {}

    // Identifier and value rules.
    static std::string spchar_filter(const std::string& str);
    static bool valid_start(const std::string& row_name);
    static bool isnumeric(const std::string& S);

    // Sheet catalogue: the worksheet names of a workbook, and the proposed field rows of one.
    void loadsheets(const std::string& filename, sheet_list& sheets);
    // The same for a workbook already open.
    static void loadsheets(const workbook& book, sheet_list& sheets);
    bool load_grid(FieldGrid& grid, const std::string& filename, bool row_names,
                   const sheet_list& sheets);
    // Rewrites the Field Type and Length of every field row from the sheet's data, the window
    // taking its pending messages after each row. False when the workbook could not be opened
    // (the user has been told).
    bool propose_types(FieldGrid& grid, const std::string& filename, bool row_names,
                       const sheet_list& sheets);

    // The first `max_rows` rows with data as the export runs would write them under the
    // window's field rows, or under the columns of `target`, a table that is there. Empty
    // when the workbook could not be opened (the user has been told).
    std::vector<preview_row> preview(const std::string& filename, const sheet_list& sheets,
                                     int max_rows, const column_mapping* target = nullptr);

    // Statement texts.
    std::string get_table() const;
    static std::string mysql_escap(const std::string& s);

    // The value check of an export of the selected worksheet, over the cells the runs read;
    // passed when the worksheet can't be opened, which the run then reports.
    check_report check_values(const sheet_list& sheets);

    // Why the selected worksheet (within the settings' range) gives no table: it holds no
    // data. None when it does, or when it can't be opened, which the run then reports.
    std::optional<std::string> without_data(const sheet_list& sheets);

    // Export runs.
    void dump_file(const std::string& filename, const sheet_list& sheets);
    // The same into a dump file already open, after what it holds: several tables to a file.
    void dump_file(sql_dump_file& file, const sheet_list& sheets);
    void start_transfer(const sheet_list& sheets);

private:
    // The selected worksheet for the field rows; null when it can't be opened, which the
    // window has been told.
    std::shared_ptr<workbook> open_for_fields(const std::string& filename,
                                              const sheet_list& sheets);

    // `open`, showing each worksheet as the window's settings hold when it is opened (the
    // range, merged areas filled, hidden rows and columns left out): the field rows, the types and the
    // runs all read the same cells.
    static sheet_opener within_settings_range(main_window_values& window, sheet_opener open);

    main_window_values& window_;
    sheet_opener open_sheet_;
};

}  // namespace tabrovia
