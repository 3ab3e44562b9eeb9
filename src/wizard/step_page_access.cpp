// What a screen reader and the keyboard get of the step pages: the window is a frame (a plain
// top-level widget is exposed as a "filler"), each page carries its step's caption as its
// name, the grid and the gauge have names, and a page that comes up takes the focus on its
// first control, so that the step change is announced and typing goes on there.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "main_window.h"

namespace tabrovia {
namespace {

QAccessibleInterface* main_window_as_frame(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(TForm4::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void TForm4::name_for_screen_readers() {
    // Installed once for the program: every main window is a frame.
    static const bool installed = (QAccessible::installFactory(main_window_as_frame), true);
    (void)installed;
    const std::pair<QFrame*, const char*> pages[] = {
        {ui.wiz1, "Step 1: the workbook, the sheet and the output"},
        {ui.wiz2, "Step 2: the table's name and fields"},
        {ui.wiz4, "Step 4: the MySQL server"},
        {ui.wiz5, "Step 5: processing"},
        {ui.wiz6, "Step 6: completed"},
    };
    for (const auto& [page, caption] : pages) page->setAccessibleName(QString::fromLatin1(caption));
    ui.grid->setAccessibleName(QStringLiteral("Fields"));
    ui.gauge->setAccessibleName(QStringLiteral("Progress"));
}

void TForm4::show_page(QFrame* page) {
    page->show();
    // Each page's first control in its keyboard order; the processing and completed pages
    // have none, and the first button that works takes the focus.
    const std::pair<QFrame*, QWidget*> first[] = {
        {ui.wiz1, ui.btn_brows}, {ui.wiz2, ui.sql_table_name}, {ui.wiz4, ui.edt_mysql_server}};
    for (const auto& [shown, control] : first)
        if (shown == page && control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    for (QPushButton* button : {ui.btnnext, ui.btnback, ui.btnclose})
        if (button->isEnabled()) {
            button->setFocus(Qt::TabFocusReason);
            return;
        }
}

}  // namespace tabrovia
