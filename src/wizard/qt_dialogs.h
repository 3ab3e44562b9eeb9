#pragma once
// The user dialogs as the program shows them: Qt's message boxes and file dialogs.

#include <QMessageBox>
#include <memory>

#include "user_dialogs.h"

namespace tabrovia {

// The application title, which captions the notices and the error box.
inline constexpr const char* application_title = "Quennet Tabrovia";

// A message box as the program shows it: plain text under the given caption.
std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons);

class qt_dialogs : public user_dialogs {
public:
    void notice(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void error_box(QWidget* parent, const QString& text) override;
    bool stop_export(QWidget* parent) override;
    bool check_notice(QWidget* parent, const QString& workbook,
                      const QStringList& problems) override;
    QString open_file(QWidget* parent, const QString& filter, const QString& start) override;
    QString save_file(QWidget* parent, const QString& filter, const QString& file_name) override;
    void show_beside(QDialog& dialog) override;
};

}  // namespace tabrovia
