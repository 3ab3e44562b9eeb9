#pragma once
// The main window `Form4`: the picture, the five stacked step pages, the three buttons along
// the bottom, and the state the step controller works on. The conversion functions read the
// window's values through main_window_values.

#include <QStringList>
#include <QWidget>

class QComboBox;
class QFrame;
#include <optional>
#include <string>
#include <vector>

#include "engines/mysql/mysql_connection.h"
#include "field_rows_origin.h"
#include "form4_controls.h"
#include "funcs/existing_table.h"
#include "funcs/field_grid.h"
#include "funcs/main_window_values.h"
#include "funcs/myfuns.h"
#include "remembered_settings.h"
#include "run_outcome.h"
#include "several_sheets.h"

namespace tabrovia {

class Teditgrid;
class field_notes;
class preview_dialog;
class range_box;
class user_dialogs;

class TForm4 : public QWidget, public main_window_values {
    Q_OBJECT

public:
    explicit TForm4(user_dialogs& dialogs);
    ~TForm4() override;

    // The Edit Field dialog, created after the window; "Edit Selected" opens it.
    void set_editgrid(Teditgrid& editgrid) { editgrid_ = &editgrid; }

    // Chooses `path` as if it had been picked in the open dialog, once the message loop runs,
    // so that a failure reaches the error box like any other (a workbook given at start-up).
    void choose_workbook_when_shown(const QString& path);

    form4_controls ui;

    // The step machine (step_controller.cpp).
    void gotostep(int index);
    void nextstep();
    void prevstep();
    void reset();

    // Main window values (form4_values.cpp).
    std::string filename() const override;
    bool chk_names() const override;
    std::string sql_table_name() const override;
    std::string edit_prefix() const override;
    const FieldGrid& grid() const override { return field_rows_; }
    mysql_connection& con1() override { return con1_; }
    // The Table Options dialog's choices, step 4's "If the table exists" and the Range box's
    // range (form4_options.cpp).
    export_settings settings() const override;
    void set_gauge_range(int minimum, int maximum) override;
    void set_gauge_position(int position) override;
    void rows_done(int rows, int of) override { outcome_.rows_done(rows, of); }
    void remark(const std::string& line) override { outcome_.remark(line); }
    void table_changed(const table_outcome& outcome) override { outcome_.table_changed(outcome); }
    void process_pending_messages() override;
    void notice(const std::string& text) override;
    // Shown under the field rows (form4_field_notes.cpp).
    void headers_renamed(const std::string& notice) override;
    void layout_kept(const std::string& sheet, const layout_counts& kept) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A workbook dropped on step 1 is chosen as if picked in the open dialog (form4_drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void bind_events();
    void centre_on_screen();

    // Event handlers (form4_handlers.cpp).
    void btnnextClick();
    void btnbackClick();
    void btncloseClick();
    void btn_browsClick();
    void btn1Click();
    void btn3Click();
    void btn_proposeClick();
    void edt_mysql_serverChange();
    void edt_mysql_portChange();
    void edt_mysql_usernameChange();
    void edt_mysql_passwordChange();
    // The two option dialogs (form4_options.cpp).
    void btn_table_optionsClick();
    void btn_connection_optionsClick();
    // The Key box: open for the keyed modes, offering the keys of the table that is there in
    // the chosen database (form4_key_box.cpp).
    void fill_key_box();
    // The table of the chosen name in the chosen database, read on a thread of its own while
    // the window paints; none when there is no such table or no connection
    // (form4_table_columns.cpp).
    std::optional<existing_table> chosen_table();
    // Beside each field on the fields page, the column of the table that is there that it goes
    // into, when the mode writes into it (form4_table_columns.cpp).
    void show_table_columns();

    // Settings kept between runs (form4_remembered.cpp): shown in the controls at start, and
    // kept as a choice is used.
    void restore_remembered();
    QString workbook_dialog_start() const;
    QString script_dialog_offer() const;
    void remember_server();

    // The names screen readers give the window, its pages and unlabelled controls; a page
    // shown with the focus on its first control (step_page_access.cpp).
    void name_for_screen_readers();
    void show_page(QFrame* page);

    // Step entries (step_controller.cpp).
    void enter_step1();
    void enter_step2();
    void enter_step3();
    void enter_step4();
    void enter_step5();
    void enter_step6();
    bool table_exists_on_server(const std::string& table);
    // The value check on Next from step 2 (check_step.cpp): true to go on, false when the user
    // stays at the field rows.
    bool values_pass_check();
    void run_export();
    void export_sheet();
    // Where the export about to run sends its rows.
    run_place place_of_run() const;
    bool replaces_without_safety_net() const;
    // The step 5 page of a run that is over without success (failed_run_page.cpp), and as it
    // is again for the next run.
    void show_failed_run(bool stopped);
    void show_running_page();
    // The summary under "The Conversion Process Completed!", a `path` in it too long for the
    // page shortened in the middle and shown whole in the tooltip (summary_line.cpp).
    void show_summary(QString summary, const QString& path);
    // Step 4 says what Replace without All or nothing would leave after a failure.
    void show_replace_note();
    // The error box of a failed or stopped export; Back then leads to step 2.
    void export_failed(const std::exception& error);
    void back_after_failed_export();

    // The Range box and the Preview dialog of step 2 (form4_preview.cpp).
    void build_range_and_preview();
    void range_changed();
    void btn_previewClick();
    void refresh_preview();

    // The choices bound to the sheet's fields (sheet_bound_choices.cpp): the names of the
    // rows edited since they were proposed; the range cleared for another sheet, before the
    // rows are proposed anew; then, once they are, the key that names no field (or any, for
    // another sheet) cleared, and one notice of all that was. A new range keeps the edits of
    // the columns it still holds and names those it drops.
    QStringList edited_fields() const;
    QStringList clear_choices_of_sheet(bool other_sheet);
    void rows_proposed_anew(QStringList cleared, const QStringList& edited, bool other_sheet);
    void keep_edits_within_range(const FieldGrid& before, const FieldGrid& proposed_before);

    // Takes `path` as the workbook and lists its sheets (form4_handlers.cpp).
    void choose_workbook(const QString& path);
    // The same for a workbook picked in the open dialog or dropped on the window.
    void workbook_picked(const QString& path);

    // Show the window's own copies of the sheet list and the field rows in their controls
    // (form4_values.cpp); the conversion functions fill the copies.
    void show_sheet_list();
    void show_field_rows();
    // The sheet list with the position selected in `sheets` now.
    const sheet_list& chosen_sheets();

    // Several sheets at once (several_sheets_steps.cpp): "All sheets" on step 1 and the sheet
    // switcher on step 2; the chosen sheets' tables followed on entering step 2, each sheet's
    // table name and data checked on Next, and the run of every table. A job is a sheet with
    // its table and field rows, the shown sheet's from the window.
    void build_sheet_choice();
    std::vector<int> chosen_sheet_rows() const;
    void stash_shown_sheet(sheet_table& table) const;
    void show_sheet_table(const sheet_table& table);
    void follow_chosen_sheets();
    bool load_other_sheets();
    void switch_sheet(int index);
    std::vector<sheet_job> sheet_jobs();
    bool several_sheets_ready();
    bool several_tables_free();
    void run_several_sheets();

    // Ends the program now, or once a running export has finished and step 6 shows; in the
    // meantime Close is disabled and the step 5 page says that the program will end.
    void request_termination();

    user_dialogs& dialogs_;
    remembered_settings remembered_;
    export_settings table_options_;
    connection_options connection_;
    Teditgrid* editgrid_ = nullptr;
    FieldGrid field_rows_;  // two empty field rows until step 2 first fills it
    FieldGrid proposed_rows_;  // the field rows as last proposed, to tell the edited ones
    sheet_list sheet_rows_;
    mysql_connection con1_;
    std::string dfile;
    QString workbook_path_;  // the chosen workbook; `filename` may show it shortened
    field_rows_origin rows_origin_;
    myfuns funs;
    run_outcome outcome_;
    range_box* range_ = nullptr;
    several_sheets several_;
    QComboBox* sheet_switcher_ = nullptr;
    preview_dialog* preview_ = nullptr;
    field_notes* field_notes_ = nullptr;
    bool exporting_ = false;              // an export runs and lets events through
    bool termination_requested_ = false;  // Close or the close box was used meanwhile
    bool stop_requested_ = false;         // and the user chose to stop the export
    bool centred_ = false;
};

}  // namespace tabrovia
