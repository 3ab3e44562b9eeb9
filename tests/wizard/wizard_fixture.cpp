/*
 * Drives the wizard's real windows without a user: it opens them on scripted dialogs, clicks and
 * types into controls found by name, and reads back what they show. SetUp() clears the dialogs and
 * the kept settings before a window is made, so nothing passes from one test to the next. Answers
 * must be queued before the click that asks for them.
 */
#include "wizard_fixture.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "wizard/tabrovia_application.h"
#include "wizard/tahoma_font.h"

namespace tabrovia {

// The statics are made once, in the order written: platform and settings folder must be set before
// the application is constructed.
scripted_dialogs& application_dialogs() {
    static scripted_dialogs dialogs;
    // Qt's application object keeps using argc and argv, so both must last as long as it does.
    static int argc = 1;
    static char name[] = "tabrovia-tests";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings the window keeps between runs go to a folder of the test program's own,
    // never to the user's.
    static const QTemporaryDir settings_folder;
    static const bool settings = (QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                                                     settings_folder.path()),
                                  true);
    // Never destroyed: Qt's own globals may be gone by the time statics are torn down.
    static const tabrovia_application* app = new tabrovia_application(argc, argv, dialogs);
    static const bool fonts = (load_tahoma_faces(), true);
    (void)offscreen;
    (void)settings;
    (void)app;
    (void)fonts;
    return dialogs;
}

void wizard_test::SetUp() {
    ASSERT_TRUE(folder.isValid());
    dialogs.clear();
    kept_settings()->clear();  // every test starts as on a first run
    open_window();
}

void wizard_test::open_window() {
    form = std::make_unique<TForm4>(dialogs);
    editgrid = std::make_unique<Teditgrid>(dialogs, form.get());
    form->set_editgrid(*editgrid);
    form->show();
}

void wizard_test::restart_window() {
    // editgrid was given the form's pointer, so it goes first. Both are gone before the new pair
    // opens, as on a real restart.
    editgrid.reset();
    form.reset();
    open_window();
}

std::unique_ptr<QSettings> wizard_test::kept_settings() {
    // Called for its first-call work: without the folder set there, this would open the user's own
    // settings.
    application_dialogs();
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("tabrovia"), QStringLiteral("tabrovia"));
}

void wizard_test::click(const char* button) const {
    QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
}

void wizard_test::in_dialog(const char* button, const std::function<void(QDialog&)>& use) const {
    bool opened = false;
    // A modal dialog keeps click() from returning until it closes, so its handling is queued
    // beforehand and runs in the dialog's own event loop. A dialog that use() leaves open is
    // rejected, or the click would never return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        opened = true;
        use(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    click(button);
    EXPECT_TRUE(opened) << button << " opened no dialog";
}

void wizard_test::press_ok(QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

QString wizard_test::step() const { return control<QLabel>("lstep")->text(); }

QString wizard_test::shown_page() const {
    QString shown;
    for (const char* page : {"wiz1", "wiz2", "wiz4", "wiz5", "wiz6"}) {
        if (!control<QWidget>(page)->isVisible())
            continue;
        // Two visible pages give an empty string, as none does, so a page left showing fails the
        // comparison.
        if (!shown.isEmpty())
            return QString();
        shown = QString::fromLatin1(page);
    }
    return shown;
}

std::vector<std::string> wizard_test::grid_rows() const {
    const auto* grid = control<QTableWidget>("grid");
    std::vector<std::string> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // A missing item counts as empty text, and its separator stays: TEXT without a length
        // reads "notes TEXT ".
        for (int c = 0; c < 3; ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows.push_back(cells.join(QLatin1Char(' ')).toStdString());
    }
    return rows;
}

void wizard_test::type_into(const char* edit_box, const QString& text) const {
    auto* box = control<QLineEdit>(edit_box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

int wizard_test::run_until_exit(int seconds) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // A run that hangs ends with code 1 instead of blocking the tests.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(seconds * 1000);
    return QApplication::exec();
}

void wizard_test::choose_workbook(const QString& workbook, int sheet) {
    dialogs.open_answers.push_back(workbook);
    click("btn_brows");
    auto* sheets = control<QListWidget>("sheets");
    if (sheet != sheets->currentRow())
        sheets->setCurrentRow(sheet);
}

}  // namespace tabrovia
