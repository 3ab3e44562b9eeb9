#include "qt_dialogs.h"

#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include "stop_export_box.h"
#include "check_notice_dialog.h"

namespace tabrovia {
namespace {

// A box asked during long work (the busy cursor is up) waits for the user: it shows the
// ordinary pointer until it closes.
class pointer_for_box {
public:
    pointer_for_box() : busy_(QGuiApplication::overrideCursor() != nullptr) {
        if (busy_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~pointer_for_box() {
        if (busy_)
            QGuiApplication::restoreOverrideCursor();
    }
    pointer_for_box(const pointer_for_box&) = delete;
    pointer_for_box& operator=(const pointer_for_box&) = delete;

private:
    bool busy_;
};

int run_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons) {
    const pointer_for_box pointer;
    const std::unique_ptr<QMessageBox> box = make_message_box(parent, icon, title, text, buttons);
    return box->exec();
}

}  // namespace

std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    // Messages carry paths, sheet names and server words, never markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void qt_dialogs::notice(QWidget* parent, const QString& text) {
    run_box(parent, QMessageBox::NoIcon, QString::fromLatin1(application_title), text, QMessageBox::Ok);
}

void qt_dialogs::error_box(QWidget* parent, const QString& text) {
    run_box(parent, QMessageBox::Critical, QString::fromLatin1(application_title), text, QMessageBox::Ok);
}

bool qt_dialogs::confirm(QWidget* parent, const QString& text) {
    return run_box(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool qt_dialogs::stop_export(QWidget* parent) {
    const pointer_for_box pointer;
    return ask_stop_export(parent);
}

bool qt_dialogs::check_notice(QWidget* parent, const QString& workbook,
                              const QStringList& problems) {
    const pointer_for_box pointer;
    check_notice_dialog dialog(parent, workbook, problems);
    return dialog.exec() == QDialog::Accepted;
}

QString qt_dialogs::open_file(QWidget* parent, const QString& filter, const QString& start) {
    return QFileDialog::getOpenFileName(parent, QString(), start, filter);
}

QString qt_dialogs::save_file(QWidget* parent, const QString& filter, const QString& file_name) {
    // The wizard asks about an existing file itself, after it has settled the extension.
    return QFileDialog::getSaveFileName(parent, QString(), file_name, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// Beside the window, right of it where the screen has room, else left of it, so that the
// field rows and the buttons stay in sight; where neither side has room it stays where the
// window manager puts it, to be moved away.
void qt_dialogs::show_beside(QDialog& dialog) {
    if (const QWidget* owner = dialog.parentWidget(); owner != nullptr && !dialog.isVisible()) {
        const QRect window = owner->window()->frameGeometry();
        const QRect screen = owner->screen()->availableGeometry();
        constexpr int gap = 8;
        if (window.right() + gap + dialog.width() <= screen.right())
            dialog.move(window.right() + gap, window.top());
        else if (window.left() - gap - dialog.width() >= screen.left())
            dialog.move(window.left() - gap - dialog.width(), window.top());
    }
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

}  // namespace tabrovia
