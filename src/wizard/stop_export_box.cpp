/*
 * Builds a modal two-button question, waits for the answer and reduces it to a bool.
 */
#include "stop_export_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "qt_dialogs.h"

namespace tabrovia {

bool ask_stop_export(QWidget* parent) {
    // The box owns its buttons and lives until the return, so `stop` can still be compared after
    // exec() ends.
    const std::unique_ptr<QMessageBox> box = make_message_box(
        parent, QMessageBox::Question, QString::fromLatin1(application_title),
        QStringLiteral("The export is paused while this box is open.\n\n"
                       "Stop: it ends after the statement under way, and you are told what it "
                       "left in the file or the table; then the program closes.\n"
                       "Go on: it goes on, and the program closes once it is over."),
        QMessageBox::NoButton);
    QPushButton* stop = box->addButton(QStringLiteral("Stop"), QMessageBox::DestructiveRole);
    QPushButton* go_on = box->addButton(QStringLiteral("Go on"), QMessageBox::RejectRole);
    // A stray Enter must not cut the run short.
    box->setDefaultButton(go_on);
    box->setEscapeButton(go_on);
    box->exec();
    // Anything but a click on Stop gives false, so a dismissed box never ends the export.
    return box->clickedButton() == stop;
}

}  // namespace tabrovia
