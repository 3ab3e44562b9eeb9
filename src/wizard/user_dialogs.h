#pragma once
// The one seam through which the windows ask the user something or tell them something: the
// program answers with Qt's message boxes and file dialogs, the tests with scripted answers.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace tabrovia {

class user_dialogs {
public:
    virtual ~user_dialogs() = default;

    // A modal box with the text and one OK button, titled "Quennet Tabrovia".
    virtual void notice(QWidget* parent, const QString& text) = 0;
    // A modal box with the text and the buttons Yes and No, titled "Confirm"; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // The error box: the message, an error icon and one OK button, titled "Quennet Tabrovia".
    virtual void error_box(QWidget* parent, const QString& text) = 0;
    // Close during an export: whether to stop it after the statement or batch in flight (true,
    // "Stop") or let it run to its end first ("Go on").
    virtual bool stop_export(QWidget* parent) = 0;
    // The value check's notice of the problems of `workbook` (check_notice_dialog); true for
    // Export Anyway, false for Back to the fields.
    virtual bool check_notice(QWidget* parent, const QString& workbook,
                              const QStringList& problems) = 0;
    // The open and save dialogs, showing the folder or file `start` and offering `file_name`;
    // an empty text when the user cancels.
    virtual QString open_file(QWidget* parent, const QString& filter, const QString& start) = 0;
    virtual QString save_file(QWidget* parent, const QString& filter,
                              const QString& file_name) = 0;
    // Shows a dialog that stays open beside the window (the Preview), in front.
    virtual void show_beside(QDialog& dialog) = 0;
};

}  // namespace tabrovia
