#pragma once
// A fresh main window (and Edit Field dialog) per test, on Qt's offscreen platform, with the
// dialogs answered by a script. Buttons are pressed with real mouse clicks, so errors reach the
// application's own error handler as they do in the program.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "edit_grid/edit_grid.h"
#include "scripted_dialogs.h"
#include "wizard/main_window.h"

namespace tabrovia {

// The application object, created once for the test program; its error box goes to dialogs().
scripted_dialogs& application_dialogs();

class wizard_test : public ::testing::Test {
protected:
    void SetUp() override;

    template <typename W>
    W* control(const char* name) const {
        W* widget = form->findChild<W*>(QString::fromLatin1(name));
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << name;
        return widget;
    }

    // Closes the window and opens a new one, as a new run of the program would.
    void restart_window();

    // The settings file the window keeps between runs, as the program's own.
    static std::unique_ptr<QSettings> kept_settings();

    // A control that has no object name of its own, found by its accessible name in `parent`.
    template <typename W>
    static W* named(const QWidget* parent, const QString& name) {
        for (W* widget : parent->findChildren<W*>())
            if (widget->accessibleName() == name)
                return widget;
        ADD_FAILURE() << "no control named " << name.toStdString();
        return nullptr;
    }

    void click(const char* button) const;
    // Clicks `button` and hands the modal dialog it opens to `use`, which closes it (a dialog
    // left open is cancelled).
    void in_dialog(const char* button, const std::function<void(QDialog&)>& use) const;
    // Presses the dialog's OK button, as the user would.
    static void press_ok(QDialog& dialog);
    QString step() const;
    // The one visible step page, or "" when none or several show.
    QString shown_page() const;
    // The field rows as the grid shows them, "name type length" per row.
    std::vector<std::string> grid_rows() const;
    void type_into(const char* edit_box, const QString& text) const;

    // A path inside this test's own folder.
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Runs the application's event loop until the program ends itself; its exit code, or 1
    // when it has not ended after `seconds`.
    static int run_until_exit(int seconds);

    // Chooses the workbook through Choose Excel File and picks sheet `sheet` (0-based).
    void choose_workbook(const QString& workbook, int sheet = 0);

    scripted_dialogs& dialogs = application_dialogs();
    QTemporaryDir folder;
    std::unique_ptr<TForm4> form;
    std::unique_ptr<Teditgrid> editgrid;  // after form: destroyed before its parent

private:
    void open_window();
};

}  // namespace tabrovia
