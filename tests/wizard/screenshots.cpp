// Writes a PNG of every step page, the Edit Field, Table Options and Connection Options dialogs,
// a notice and a failed export's error box into the folder given as the only argument, by
// driving the real window on Qt's offscreen platform (`make screenshots`).

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "edit_grid/edit_grid.h"
#include "test_workbook.h"
#include "wizard/check_notice_dialog.h"
#include "wizard/main_window.h"
#include "wizard/qt_dialogs.h"
#include "wizard/tabrovia_application.h"
#include "wizard/tahoma_font.h"
#include "zip_fixture.h"

namespace tabrovia {

// Answers the file dialogs with fixed paths and photographs the first notice it is given.
class photographing_dialogs : public user_dialogs {
public:
    QString folder;
    QString workbook;
    QString dump;
    int errors_taken = 0;

    void notice(QWidget* parent, const QString& text) override {
        if (notice_taken_)
            return;
        const std::unique_ptr<QMessageBox> box = make_message_box(
            parent, QMessageBox::NoIcon, QString::fromLatin1(application_title), text, QMessageBox::Ok);
        box->show();
        QTest::qWait(50);
        box->grab().save(folder + QStringLiteral("/notice.png"));
        notice_taken_ = true;
    }
    bool confirm(QWidget*, const QString&) override { return true; }
    bool stop_export(QWidget*) override { return false; }
    void error_box(QWidget* parent, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
        const std::unique_ptr<QMessageBox> box = make_message_box(
            parent, QMessageBox::Critical, QString::fromLatin1(application_title), text, QMessageBox::Ok);
        box->show();
        QTest::qWait(50);
        box->grab().save(folder + QStringLiteral("/export_error.png"));
        ++errors_taken;
    }
    // The value check's notice, photographed; the run goes on.
    bool check_notice(QWidget* parent, const QString& book, const QStringList& problems) override {
        check_notice_dialog dialog(parent, book, problems);
        dialog.show();
        QTest::qWait(50);
        dialog.grab().save(folder + QStringLiteral("/check_notice.png"));
        return true;
    }
    QString open_file(QWidget*, const QString&, const QString&) override { return workbook; }
    QString save_file(QWidget*, const QString&, const QString&) override { return dump; }
    void show_beside(QDialog& dialog) override { dialog.show(); }

private:
    bool notice_taken_ = false;
};

namespace {

void click(const TForm4& form, const char* name) {
    QTest::mouseClick(form.findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

void save(QWidget& widget, const QString& file) {
    QTest::qWait(20);
    widget.grab().save(file);
}

// Photographs the dialog that `button` opens, then closes it.
void save_dialog(const TForm4& form, const char* button, const QString& file) {
    QTimer::singleShot(0, [file] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            save(*dialog, file);
            dialog->reject();
        }
    });
    click(form, button);
}

std::vector<std::vector<test_cell>> order_rows() {
    std::vector<std::vector<test_cell>> rows{
        {std::string("Order ID"), std::string("Customer"), std::string("Order Date"), std::string("Amount")}};
    for (int i = 1; i <= 400; ++i)
        rows.push_back({double(1000 + i), std::string("Customer ") + std::to_string(i % 37),
                        std::string("2024-03-") + std::to_string(1 + i % 28), 12.5 * i});
    return rows;
}

// 400 amounts down column A of "Sheet1", the one in row 250 an error value (#N/A).
void write_failing_workbook(const std::string& path) {
    std::string rows;
    for (int r = 1; r <= 400; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"" +
                (r == 250 ? " t=\"e\"><v>#N/A</v>" : "><v>" + n + "</v>") + "</c></row>";
    }
    testing_support::write_zip(path, testing_support::one_sheet(rows));
}

}  // namespace

int take_screenshots(photographing_dialogs& dialogs, const QString& folder) {
    QTemporaryDir work;
    // The window's kept settings go to the scratch folder: the pictures show a first run, and
    // the user's own settings stay untouched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    dialogs.folder = folder;
    dialogs.workbook = work.filePath(QStringLiteral("Sales 2024.xlsx"));
    dialogs.dump = work.filePath(QStringLiteral("orders"));
    write_workbook(dialogs.workbook.toStdString(),
                   {{"Summary", {{std::string("Total")}}}, {"Orders", order_rows()}, {"Returns", {}}});

    TForm4 form(dialogs);
    Teditgrid editgrid(dialogs, &form);
    form.set_editgrid(editgrid);
    form.show();

    click(form, "btnnext");  // no workbook yet: the notice
    click(form, "btn_brows");
    form.findChild<QListWidget*>(QStringLiteral("sheets"))->setCurrentRow(1);
    click(form, "chk_names");
    save(form, folder + QStringLiteral("/step1.png"));

    click(form, "btnnext");
    form.findChild<QLineEdit*>(QStringLiteral("sql_table_name"))->setText(QStringLiteral("orders"));
    save(form, folder + QStringLiteral("/step2.png"));

    QTimer::singleShot(0, [&editgrid, &folder] {
        save(editgrid, folder + QStringLiteral("/edit_field.png"));
        editgrid.reject();
    });
    click(form, "btn3");
    save_dialog(form, "btn_table_options", folder + QStringLiteral("/table_options.png"));

    click(form, "btn_preview");
    if (auto* preview = form.findChild<QDialog*>(QStringLiteral("preview_dialog"))) {
        save(*preview, folder + QStringLiteral("/preview.png"));
        preview->close();
    }

    click(form, "btnback");
    click(form, "rb_server");
    click(form, "btnnext");
    click(form, "btnnext");
    form.findChild<QLineEdit*>(QStringLiteral("edt_mysql_password"))->setText(QStringLiteral("secret"));
    auto* databases = form.findChild<QComboBox*>(QStringLiteral("dblist"));
    databases->addItems({QStringLiteral("shop"), QStringLiteral("test")});
    databases->setCurrentIndex(0);
    save(form, folder + QStringLiteral("/step4.png"));
    save_dialog(form, "btn_connection_options", folder + QStringLiteral("/connection_options.png"));

    click(form, "btnback");
    click(form, "btnback");
    click(form, "rb_file");
    click(form, "btnnext");
    // The export lets events through after each row: photograph the gauge half-way.
    int rows_seen = 0;
    QTimer during_export;
    QObject::connect(&during_export, &QTimer::timeout, [&] {
        if (++rows_seen == 200)
            save(form, folder + QStringLiteral("/step5.png"));
    });
    during_export.start(0);
    click(form, "btnnext");
    during_export.stop();
    save(form, folder + QStringLiteral("/step6.png"));

    // A sheet with an error value: the check's notice lists it, and the export is not begun
    // while error cells are refused.
    click(form, "btnback");
    const QString sales = dialogs.workbook;
    dialogs.workbook = work.filePath(QStringLiteral("Sales with an error.xlsx"));
    write_failing_workbook(dialogs.workbook.toStdString());
    click(form, "btn_brows");
    click(form, "btnnext");
    click(form, "btnnext");

    // A run whose script can't be written (a full disk): the box says what is left, and the
    // page says so once the box is closed.
    click(form, "btnback");
    dialogs.workbook = sales;
    click(form, "btn_brows");
    form.findChild<QListWidget*>(QStringLiteral("sheets"))->setCurrentRow(1);
    dialogs.dump = work.filePath(QStringLiteral("full"));
    QFile::link(QStringLiteral("/dev/full"), dialogs.dump + QStringLiteral(".SQL"));
    click(form, "btnnext");
    click(form, "btnnext");
    save(form, folder + QStringLiteral("/step5_failed.png"));
    return rows_seen >= 200 && dialogs.errors_taken == 1 ? 0 : 1;
}

}  // namespace tabrovia

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tabrovia::photographing_dialogs dialogs;
    tabrovia::tabrovia_application app(argc, argv, dialogs);
    tabrovia::load_tahoma_faces();
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    return tabrovia::take_screenshots(dialogs, folder);
}
