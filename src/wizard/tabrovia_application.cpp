#include "tabrovia_application.h"

#include <QWidget>
#include <exception>

#include "user_dialogs.h"

namespace tabrovia {

QString error_box_text(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

tabrovia_application::tabrovia_application(int& argc, char** argv, user_dialogs& dialogs)
    : QApplication(argc, argv), dialogs_(dialogs) {
    setApplicationName(QStringLiteral("tabrovia"));
    setApplicationVersion(QStringLiteral(TABROVIA_VERSION));
    // No display name: Qt would append it to every window's caption ("Edit Field — Tabrovia"),
    // and the captions are exactly "Tabrovia", "Edit Field", "Confirm" and "Quennet Tabrovia".
}

bool tabrovia_application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        dialogs_.error_box(activeWindow(), error_box_text(QString::fromStdString(error.what())));
    }
    return true;
}

}  // namespace tabrovia
