#include "qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tabrovia {
namespace {

void message_box(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QString::fromLatin1(application_title), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

void qt_dialogs::notice(QWidget* parent, const QString& text) {
    message_box(parent, QMessageBox::NoIcon, text);
}

void qt_dialogs::error_box(QWidget* parent, const QString& text) {
    message_box(parent, QMessageBox::Critical, text);
}

bool qt_dialogs::confirm(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

QString qt_dialogs::open_file(QWidget* parent, const QString& filter) {
    const QString chosen = QFileDialog::getOpenFileName(parent, QString(), last_opened_, filter);
    if (!chosen.isEmpty())
        last_opened_ = chosen;
    return chosen;
}

QString qt_dialogs::save_file(QWidget* parent, const QString& filter, const QString& file_name) {
    // The wizard asks about an existing file itself, after it has settled the extension.
    return QFileDialog::getSaveFileName(parent, QString(), file_name, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

}  // namespace tabrovia
