#pragma once
// The user dialogs as the program shows them: Qt's message boxes and file dialogs.

#include "user_dialogs.h"

namespace tabrovia {

// The application title, which captions the notices and the error box.
inline constexpr const char* application_title = "Quennet Tabrovia";

class qt_dialogs : public user_dialogs {
public:
    void notice(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void error_box(QWidget* parent, const QString& text) override;
    QString open_file(QWidget* parent, const QString& filter) override;
    QString save_file(QWidget* parent, const QString& filter, const QString& file_name) override;

private:
    QString last_opened_;  // the open dialog offers the last chosen workbook again
};

}  // namespace tabrovia
