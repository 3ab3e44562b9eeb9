#pragma once
// The application object. Its event dispatch is the program's one default error handler: an
// error that escapes any event handler is shown in the error box, and the program goes on in
// the state the interrupted action left.

#include <QApplication>

namespace tabrovia {

class user_dialogs;

// The error box's text: the message, with a full stop appended when its last character comes
// after '.' in character-code order (so "failed" gets one, "failed." and "failed!" do not).
QString error_box_text(const QString& message);

class tabrovia_application : public QApplication {
    Q_OBJECT

public:
    tabrovia_application(int& argc, char** argv, user_dialogs& dialogs);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    user_dialogs& dialogs_;
};

}  // namespace tabrovia
