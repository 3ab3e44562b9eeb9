#pragma once
// The notice of the value check: what the table cannot hold as the field rows stand, one
// problem a line in a list the user can scroll and copy from, and the two ways on: back to
// the field rows, or export anyway.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tabrovia {

class check_notice_dialog : public QDialog {
    Q_OBJECT

public:
    // `lines` are the problems; `workbook` names the file they are in. exec() gives Accepted
    // for Export Anyway, Rejected for Back to the fields (Escape and the close box too).
    check_notice_dialog(QWidget* parent, const QString& workbook, const QStringList& lines);

    QLabel* heading = nullptr;
    QPlainTextEdit* problems = nullptr;
    QPushButton* back = nullptr;
    QPushButton* export_anyway = nullptr;
};

}  // namespace tabrovia
