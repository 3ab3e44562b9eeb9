// Several sheets of one workbook at once, each into a table of its own named from its sheet,
// as tabrovia-convert's --all-sheets and repeated --sheet make them. Step 1 takes several
// sheets (and "All sheets"); step 2 shows one sheet's table name and fields at a time, chosen
// in the sheet switcher; Next checks every sheet's table name, data and values before
// anything is written; the run writes every table into the one script, or onto the server,
// one after the other. One sheet alone keeps the one-table way as it is.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <optional>

#include "busy_cursor.h"
#include "funcs/sheet_table_name.h"
#include "funcs/sql_dump_file.h"
#include "joint_sheets_run.h"
#include "main_window.h"
#include "sheet_job_values.h"
#include "user_dialogs.h"

namespace tabrovia {
namespace {

bool holds(const std::vector<int>& rows, int row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

QString quoted(const std::string& text) {
    return QLatin1Char('"') + QString::fromStdString(text) + QLatin1Char('"');
}

}  // namespace

void TForm4::build_sheet_choice() {
    ui.sheets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Above the list's right end, beside its caption: the free part of that row.
    auto* all = new QPushButton(QStringLiteral("All sheets"), ui.wiz1);
    all->setObjectName(QStringLiteral("btn_all_sheets"));
    all->setAccessibleName(QStringLiteral("All sheets"));
    all->setGeometry(362, 96, 95, 23);
    all->setAutoDefault(true);
    connect(all, &QPushButton::clicked, ui.sheets, &QListWidget::selectAll);
    QWidget::setTabOrder(ui.sheets, all);
    QWidget::setTabOrder(all, ui.rb_file);

    // Between the table name and Table Options: the name beside it is the shown sheet's.
    sheet_switcher_ = new QComboBox(ui.wiz2);
    sheet_switcher_->setObjectName(QStringLiteral("sheet_switcher"));
    sheet_switcher_->setAccessibleName(QStringLiteral("Sheet shown"));
    sheet_switcher_->setToolTip(QStringLiteral("The sheet whose table name and fields this page shows"));
    sheet_switcher_->setGeometry(247, 18, 108, 21);
    sheet_switcher_->hide();
    connect(sheet_switcher_, &QComboBox::activated, this, &TForm4::switch_sheet);
    QWidget::setTabOrder(ui.sql_table_name, sheet_switcher_);
    QWidget::setTabOrder(sheet_switcher_, ui.btn_table_options);
}

std::vector<int> TForm4::chosen_sheet_rows() const {
    std::vector<int> rows;
    for (QListWidgetItem* item : ui.sheets->selectedItems())
        rows.push_back(ui.sheets->row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TForm4::stash_shown_sheet(sheet_table& table) const {
    table.rows = field_rows_;
    table.proposed = proposed_rows_;
    table.origin = rows_origin_;
    table.table = sql_table_name();
}

void TForm4::show_sheet_table(const sheet_table& table) {
    if (!table.origin.workbook.empty()) {
        field_rows_ = table.rows;
        proposed_rows_ = table.proposed;
        rows_origin_ = table.origin;
    }
    ui.sql_table_name->setText(QString::fromStdString(table.table));
}

// On entering step 2: the window's field rows become those of the sheet to show, the rows of
// the others kept aside. Rows of a sheet no longer chosen are let go.
void TForm4::follow_chosen_sheets() {
    if (several_.workbook != filename())
        several_ = {filename(), {}, -1};
    const std::vector<int> rows = chosen_sheet_rows();
    const bool was_active = several_.active();
    if (was_active)
        stash_shown_sheet(*several_.of(several_.shown));
    if (rows.size() < 2) {
        // Back to one sheet: its table and rows as they were left among several.
        if (was_active && rows.size() == 1 && rows.front() != several_.shown)
            if (const sheet_table* kept = several_.of(rows.front()))
                show_sheet_table(*kept);
        several_.tables.clear();
        several_.shown = -1;
        sheet_switcher_->hide();
        return;
    }
    // The sheet the window's rows come from, now among the tables.
    const int live = rows_origin_.workbook.empty() ? -1 : rows_origin_.sheet;
    const name_rule rule(settings().names);
    std::vector<sheet_table> tables;
    for (const int row : rows) {
        if (const sheet_table* kept = several_.of(row)) {
            tables.push_back(*kept);
            continue;
        }
        sheet_table table;
        table.sheet = row;
        table.table = sheet_table_name(sheet_rows_.names[static_cast<std::size_t>(row)], {}, rule);
        if (row == live) {
            const std::string name = table.table;
            stash_shown_sheet(table);
            table.table = name;
        }
        tables.push_back(std::move(table));
    }
    several_.tables = std::move(tables);
    if (!holds(rows, several_.shown))
        several_.shown = holds(rows, live) ? live : rows.front();
    const sheet_table& shown = *several_.of(several_.shown);
    if (shown.origin.workbook.empty() && holds(rows, live)) {
        // The rows in the window are kept aside: the shown sheet's are proposed afresh, with
        // nothing of the other sheet's to clear.
        field_rows_ = FieldGrid{{field_row{}, field_row{}}};
        proposed_rows_ = {};
        rows_origin_ = {};
    }
    show_sheet_table(shown);
}

// The field rows of the chosen sheets not shown, proposed where they never were or came
// from the sheet read otherwise (the names row, the file changed); false when a sheet could
// not be read (the user has been told). Then the switcher lists the sheets, and the rows of
// another range are proposed again as each sheet's are when it is shown.
bool TForm4::load_other_sheets() {
    std::vector<int> moved;
    for (sheet_table& table : several_.tables) {
        if (table.sheet == several_.shown)
            continue;
        const field_rows_origin now = field_rows_origin::of(filename(), table.sheet, chk_names());
        if (table.origin == now) {
            if (table.range_moved)
                moved.push_back(static_cast<int>(&table - several_.tables.data()));
            continue;
        }
        table.range_moved = false;
        sheet_list sheets = sheet_rows_;
        sheets.selected = table.sheet;
        const busy_cursor busy(Qt::WaitCursor);
        if (!funs.load_grid(table.rows, filename(), chk_names(), sheets))
            return false;
        table.proposed = table.rows;
        table.origin = now;
    }
    sheet_switcher_->clear();
    for (const sheet_table& table : several_.tables) {
        sheet_switcher_->addItem(QString::fromStdString(sheet_rows_.names[static_cast<std::size_t>(table.sheet)]));
        if (table.sheet == several_.shown)
            sheet_switcher_->setCurrentIndex(sheet_switcher_->count() - 1);
    }
    sheet_switcher_->show();
    const int shown = sheet_switcher_->currentIndex();
    for (const int index : moved)
        switch_sheet(index);
    if (!moved.empty())
        switch_sheet(shown);
    return true;
}

void TForm4::switch_sheet(int index) {
    if (!several_.active() || index < 0 || index >= static_cast<int>(several_.tables.size()))
        return;
    sheet_table& to = several_.tables[static_cast<std::size_t>(index)];
    if (to.sheet == several_.shown)
        return;
    stash_shown_sheet(*several_.of(several_.shown));
    several_.shown = to.sheet;
    // A range set since the rows were proposed reads the sheet otherwise.
    const field_rows_origin now = field_rows_origin::of(filename(), to.sheet, chk_names());
    if (to.origin != now || to.range_moved) {
        const FieldGrid before = to.rows;
        const FieldGrid proposed_before = to.proposed;
        const bool keep_edits = to.origin == now;
        to.origin = {};
        to.range_moved = false;
        show_sheet_table(to);
        field_rows_ = FieldGrid{{field_row{}, field_row{}}};
        rows_origin_ = {};
        bool loaded = false;
        {
            const busy_cursor busy(Qt::WaitCursor);
            loaded = funs.load_grid(field_rows_, filename(), chk_names(), chosen_sheets());
        }
        if (loaded) {
            proposed_rows_ = field_rows_;
            rows_origin_ = now;
            if (keep_edits)
                keep_edits_within_range(before, proposed_before);
        }
    } else {
        show_sheet_table(to);
    }
    sheet_switcher_->setCurrentIndex(index);
    show_field_rows();
}

std::vector<sheet_job> TForm4::sheet_jobs() {
    std::vector<sheet_job> jobs;
    if (!several_.active()) {
        jobs.push_back({chosen_sheets(), sql_table_name(), &field_rows_});
        return jobs;
    }
    for (const sheet_table& table : several_.tables) {
        const bool shown = table.sheet == several_.shown;
        sheet_job job{sheet_rows_, shown ? sql_table_name() : table.table,
                      shown ? &field_rows_ : &table.rows};
        job.sheets.selected = table.sheet;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// On Next from step 2: every table has a name of its own and every sheet data, before the
// value check reads them; the sheet at fault is shown.
bool TForm4::several_sheets_ready() {
    if (!several_.active())
        return true;
    if (!load_other_sheets())
        return false;
    const std::vector<sheet_job> jobs = sheet_jobs();
    const auto show_fault = [this](std::size_t k, const QString& text) {
        switch_sheet(static_cast<int>(k));
        dialogs_.notice(this, text);
        ui.sql_table_name->setFocus();
        return false;
    };
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const std::string& sheet = sheet_rows_.names[static_cast<std::size_t>(jobs[k].sheets.selected)];
        if (jobs[k].table.empty() || !myfuns::valid_start(jobs[k].table))
            return show_fault(k, QStringLiteral("Please input a valid Mysql Table Name for the sheet ") +
                                     quoted(sheet));
        for (std::size_t e = 0; e < k; ++e)
            if (myfuns::spchar_filter(jobs[e].table) == myfuns::spchar_filter(jobs[k].table))
                return show_fault(
                    k, QStringLiteral("The sheets ") +
                           quoted(sheet_rows_.names[static_cast<std::size_t>(jobs[e].sheets.selected)]) +
                           QStringLiteral(" and ") + quoted(sheet) + QStringLiteral(" both go into table `") +
                           QString::fromStdString(myfuns::spchar_filter(jobs[k].table)) +
                           QStringLiteral("`; please give one of them another name"));
        if (const std::optional<std::string> refusal = funs.without_data(jobs[k].sheets))
            return show_fault(k, QString::fromStdString(*refusal));
    }
    return true;
}

// On the server, before the first table is made: none that the run would make is there
// already while "If the table exists" refuses.
bool TForm4::several_tables_free() {
    if (!several_.active() || settings().existing_table != if_exists::fail)
        return true;
    const std::vector<sheet_job> jobs = sheet_jobs();
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        if (!table_exists_on_server(jobs[k].table))
            continue;
        dialogs_.notice(this, QStringLiteral("The table \"") + QString::fromStdString(jobs[k].table) +
                                  QStringLiteral("\" is already exists in the selected database, "
                                                 "Please choose another table name! "));
        gotostep(2);
        if (ui.wiz2->isVisibleTo(this)) {
            switch_sheet(static_cast<int>(k));
            ui.sql_table_name->setFocus();
        }
        return false;
    }
    return true;
}

// Every table in turn, as tabrovia-convert does with several sheets: the script holds each
// table's statements after the one head; on a server each table is made and filled before
// the next. With All or nothing, every table or none (joint_sheets_run.h). The summary has a
// line a table.
void TForm4::run_several_sheets() {
    const busy_cursor busy(Qt::BusyCursor);
    const export_settings chosen = settings();
    const bool on_server = ui.rb_server->isChecked();
    const std::vector<sheet_job> jobs = sheet_jobs();
    const auto begin_table = [&](std::size_t k) {
        const std::string& table = jobs[k].table;
        run_place place = place_of_run();
        place.table = table;
        const long long rows_before = on_server && chosen.existing_table == if_exists::append
                                          ? rows_in_table(con1_, table, 0, 0)
                                          : 0;
        if (k == 0) {
            outcome_.start(place, rows_before, chosen.atomic);
            std::vector<std::string> tables;
            for (const sheet_job& job : jobs)
                tables.push_back(job.table);
            if (chosen.atomic)
                outcome_.joint(tables);
        } else {
            outcome_.next_table(place, rows_before);
        }
        // Replace without All or nothing drops the table first: say what went, were it to fail.
        if (on_server && chosen.existing_table == if_exists::replace && !chosen.atomic &&
            !ui.lst_tables->findItems(QString::fromStdString(table), Qt::MatchExactly | Qt::MatchCaseSensitive)
                 .isEmpty())
            outcome_.replaces(rows_in_table(con1_, table, 0, 0));
    };
    if (chosen.atomic) {
        if (on_server)
            joint_transfer(*this, jobs, begin_table);
        else
            joint_script(*this, dfile, jobs, begin_table);
        return;
    }
    std::optional<sql_dump_file> dump;
    if (!on_server)
        dump.emplace(dfile);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        begin_table(k);
        sheet_job_values values(*this, jobs[k].table, *jobs[k].rows);
        myfuns each(values);
        if (dump)
            each.dump_file(*dump, jobs[k].sheets);
        else
            each.start_transfer(jobs[k].sheets);
    }
    if (dump)
        dump->close();
}

}  // namespace tabrovia
