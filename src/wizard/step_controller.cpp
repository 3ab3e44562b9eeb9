// The step machine: which page shows, which buttons work, and what each step entry checks and
// calls. The current step is the caption of the hidden label `lstep`; Next and Back decide by
// that caption alone.

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "busy_cursor.h"
#include "dump_path.h"
#include "funcs/same_file.h"
#include "main_window.h"
#include "user_dialogs.h"

namespace tabrovia {

void TForm4::reset() {
    for (QFrame* page : {ui.wiz1, ui.wiz2, ui.wiz4, ui.wiz5, ui.wiz6})
        page->hide();
}

void TForm4::gotostep(int index) {
    switch (index) {
        case 1: enter_step1(); break;
        case 2: enter_step2(); break;
        case 3: enter_step3(); break;
        case 4: enter_step4(); break;
        case 5: enter_step5(); break;
        case 6: enter_step6(); break;
        default: break;
    }
}

void TForm4::nextstep() {
    const QString step = ui.lstep->text();
    if (step == QLatin1String("1"))
        gotostep(2);
    else if (step == QLatin1String("2")) {
        if (!several_sheets_ready())
            return;
        // A table without data is refused here, before a file is chosen or a server reached.
        if (const std::optional<std::string> refusal = funs.without_data(chosen_sheets())) {
            dialogs_.notice(this, QString::fromStdString(*refusal));
            return;
        }
        gotostep(ui.rb_file->isChecked() ? 3 : 4);
    }
    else if (step == QLatin1String("4"))
        gotostep(5);
}

void TForm4::prevstep() {
    const QString step = ui.lstep->text();
    if (step == QLatin1String("2"))
        gotostep(1);
    else if (step == QLatin1String("4"))
        gotostep(2);
    else if (step == QLatin1String("5"))
        back_after_failed_export();
    else if (step == QLatin1String("6"))
        gotostep(1);
}

// Back is enabled on step 5 only once an export has failed: step 2 shows everything as it
// was, so that a field or the table can be changed and the export run again.
void TForm4::back_after_failed_export() {
    gotostep(2);
    if (ui.lstep->text() == QLatin1String("2"))
        ui.btnnext->setEnabled(true);
}

// A new run: everything the user entered stays as it was, but the database list has to be
// fetched again and the gauge starts empty.
void TForm4::enter_step1() {
    reset();
    ui.dblist->clear();
    show_page(ui.wiz1);
    ui.btnback->setEnabled(false);
    ui.btnnext->setEnabled(true);
    ui.lstep->setText(QStringLiteral("1"));
    ui.gauge->setValue(0);
}

void TForm4::enter_step2() {
    if (ui.filename->text() == QLatin1String("File Name ...")) {
        dialogs_.notice(this, QStringLiteral("Please choose an excel file!"));
        return;
    }
    follow_chosen_sheets();
    // The rows the user has edited stay while they belong to the same sheet read the same way.
    const field_rows_origin origin =
        field_rows_origin::of(filename(), chosen_sheets().selected, chk_names());
    if (origin != rows_origin_) {
        // Rows that came from a sheet before, and from another sheet than now.
        const bool other_sheet = !rows_origin_.workbook.empty() &&
                                 (origin.workbook != rows_origin_.workbook || origin.sheet != rows_origin_.sheet);
        const QStringList edited = edited_fields();
        const QStringList cleared = clear_choices_of_sheet(other_sheet);
        bool loaded = false;
        try {
            const busy_cursor busy(Qt::WaitCursor);
            loaded = funs.load_grid(field_rows_, filename(), chk_names(), chosen_sheets());
        } catch (...) {
            // A failure after the sheet was opened leaves the rows partly rebuilt; show them so.
            rows_origin_ = {};
            show_field_rows();
            throw;
        }
        if (!loaded)
            return;  // the user has been told; the page, the step and the buttons stay
        rows_origin_ = origin;
        rows_proposed_anew(cleared, edited, other_sheet);
        show_field_rows();
    }
    if (several_.active() && !load_other_sheets())
        return;
    reset();
    // The note advises ticking the option: once it is ticked it has nothing to say.
    ui.lbl2->setVisible(!chk_names());
    show_table_columns();
    show_page(ui.wiz2);
    ui.btnback->setEnabled(true);
    ui.lstep->setText(QStringLiteral("2"));
}

// Step 3 has no page: the save dialog opens over step 2, and `lstep` keeps reading "2".
void TForm4::enter_step3() {
    const std::string table = sql_table_name();
    if (table.empty()) {
        dialogs_.notice(this, QStringLiteral("Please input the Mysql Table Name"));
        ui.sql_table_name->setFocus();
        return;
    }
    if (!myfuns::valid_start(table)) {
        dialogs_.notice(this, QStringLiteral("Please input a valid Mysql Table Name"));
        ui.sql_table_name->setFocus();
        return;
    }
    if (!values_pass_check())
        return;
    const QString chosen = dialogs_.save_file(this, QStringLiteral("SQL files (*.SQL)"), script_dialog_offer());
    if (chosen.isEmpty())
        return;
    const QString path = QString::fromStdString(dump_path(chosen.toStdString()));
    // Writing the script over its own workbook would destroy the workbook before it is read.
    if (same_file(path.toStdString(), filename())) {
        dialogs_.notice(this, QStringLiteral("The script can't be saved over the workbook it is "
                                             "made from; please choose another file"));
        return;
    }
    if (QFileInfo::exists(path) &&
        !dialogs_.confirm(this, QStringLiteral("The file aleady exists, overwrite it?")))
        return;
    dfile = path.toStdString();
    remembered_.remember_folder(QStringLiteral("script"), path);
    gotostep(5);
}

// On the server path the table name only passes through the filter at step 5; an empty one
// would reach the server as "Incorrect table name ''". The values are checked here, before the
// connection is made, so that the fields are at hand to mend.
void TForm4::enter_step4() {
    if (sql_table_name().empty()) {
        dialogs_.notice(this, QStringLiteral("Please input the Mysql Table Name"));
        ui.sql_table_name->setFocus();
        return;
    }
    if (!values_pass_check())
        return;
    reset();
    show_replace_note();
    show_page(ui.wiz4);
    ui.lstep->setText(QStringLiteral("4"));
}

void TForm4::enter_step5() {
    ui.sql_table_name->setText(QString::fromStdString(myfuns::spchar_filter(sql_table_name())));
    for (sheet_table& table : several_.tables)
        table.table = myfuns::spchar_filter(table.table);
    if (ui.rb_server->isChecked()) {
        const std::string database = ui.dblist->currentText().toStdString();
        if (database.empty()) {
            dialogs_.notice(this, QStringLiteral("Please Press the button \"Connect\", and choose one "
                                                 "Database from the list "));
            return;
        }
        const std::string table = sql_table_name();
        con1_.set_database(database);
        remembered_.remember_database(QString::fromStdString(database));
        // Replace and Append take an existing table; Refuse sends the user back to rename.
        if (table_exists_on_server(table) && settings().existing_table == if_exists::fail) {
            dialogs_.notice(this, QStringLiteral("The table \"") + QString::fromStdString(table) +
                                      QStringLiteral("\" is already exists in the selected database, "
                                                     "Please choose another table name! "));
            gotostep(2);
            if (ui.wiz2->isVisibleTo(this))
                ui.sql_table_name->setFocus();
            return;
        }
        if (!several_tables_free())
            return;
    }
    reset();
    ui.btnnext->setEnabled(false);
    ui.btnback->setEnabled(false);
    show_running_page();
    show_page(ui.wiz5);
    ui.lstep->setText(QStringLiteral("5"));
    run_export();
}

// Lists the chosen database's tables (and views) into `lst_tables` and looks for the name,
// exactly: a name that differs only in letter case is a different table here.
bool TForm4::table_exists_on_server(const std::string& table) {
    const std::vector<std::string> tables = con1_.get_table_names();
    ui.lst_tables->clear();
    for (const std::string& name : tables)
        ui.lst_tables->addItem(QString::fromStdString(name));
    for (const std::string& name : tables)
        if (name == table)
            return true;
    return false;
}

// The export lets pending events through after every row; a request to end the program that
// arrives meanwhile waits until the export is over (and, when it succeeded, step 6 shows),
// or until it stops after the statement in flight when the user chose Stop.
void TForm4::run_export() {
    exporting_ = true;
    stop_requested_ = false;
    try {
        const export_settings chosen = settings();
        const bool appends = ui.rb_server->isChecked() && chosen.existing_table == if_exists::append;
        // The rows a run appends to are counted on top of those the table held before it.
        const long long rows_before = appends ? rows_in_table(con1_, sql_table_name(), 0, 0) : 0;
        outcome_.start(place_of_run(), rows_before, chosen.atomic);
        if (replaces_without_safety_net())
            outcome_.replaces(rows_in_table(con1_, sql_table_name(), 0, 0));
        export_sheet();
    } catch (const std::exception& error) {
        exporting_ = false;
        export_failed(error);
        return;
    } catch (...) {
        exporting_ = false;
        throw;
    }
    exporting_ = false;
    show_summary(outcome_.summary(), ui.rb_file->isChecked() ? QString::fromStdString(dfile) : QString());
    gotostep(6);
    if (termination_requested_)
        request_termination();
}

// Replace without All or nothing drops the existing table before the rows go in: a failure
// half-way leaves neither the old rows nor all the new ones.
bool TForm4::replaces_without_safety_net() const {
    const export_settings chosen = settings();
    return ui.rb_server->isChecked() && chosen.existing_table == if_exists::replace &&
           !chosen.atomic &&
           !ui.lst_tables->findItems(ui.sql_table_name->text(), Qt::MatchExactly | Qt::MatchCaseSensitive)
                .isEmpty();
}

run_place TForm4::place_of_run() const {
    run_place place;
    place.table = sql_table_name();
    if (ui.rb_file->isChecked())
        place.file = dfile;
    else
        place.server = server_place(con1_, ui.dblist->currentText().toStdString());
    return place;
}

// The step 5 page stays with the progress reached. Ending the program stops every event loop,
// the error box's too: it shows first.
void TForm4::export_failed(const std::exception& error) {
    dialogs_.error_box(this, outcome_.failure_text(error, con1_));
    show_failed_run(dynamic_cast<const export_stopped*>(&error) != nullptr);
    ui.btnback->setEnabled(true);
    if (termination_requested_)
        request_termination();
}

void TForm4::export_sheet() {
    if (several_.active())
        return run_several_sheets();
    const busy_cursor busy(Qt::BusyCursor);
    if (ui.rb_file->isChecked())
        funs.dump_file(dfile, chosen_sheets());
    else
        funs.start_transfer(chosen_sheets());
}

void TForm4::enter_step6() {
    reset();
    ui.btnnext->setEnabled(false);
    ui.btnback->setEnabled(true);
    show_page(ui.wiz6);
    ui.lstep->setText(QStringLiteral("6"));
}

}  // namespace tabrovia
