/*
 * Shows the problem lines handed to it under a heading that names the workbook, and turns the
 * user's choice into the dialog's result. The constructor builds everything and the buttons close
 * the dialog through reject() and accept(), so a caller needs only the result of exec(). The lines
 * are shown as given, without being parsed or counted.
 */
#include "check_notice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt_dialogs.h"

namespace tabrovia {

check_notice_dialog::check_notice_dialog(QWidget* parent, const QString& workbook,
                                         const QStringList& lines)
    : QDialog(parent) {
    setObjectName(QStringLiteral("check_notice"));
    setWindowTitle(QString::fromLatin1(application_title));
    resize(640, 360);

    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("check_heading"));
    heading->setTextFormat(Qt::PlainText);  // a path is never markup
    heading->setWordWrap(true);
    // The path is joined on and not put in through a placeholder, so a percent sign in it stays as
    // it is.
    heading->setText(QStringLiteral("The table can't hold these values of \"") + workbook +
                     QStringLiteral("\" as the field rows stand. Go back to change the fields, "
                                    "or export anyway and let the server refuse or change "
                                    "them."));

    problems = new QPlainTextEdit(this);
    problems->setObjectName(QStringLiteral("check_problems"));
    problems->setReadOnly(true);  // still selectable, for copying
    problems->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // a line's remedy stays in sight
    // Set as plain text, so angle brackets in a cell's value show up literally. Each list entry
    // starts a new line, and an empty list leaves the box blank.
    problems->setPlainText(lines.join(QLatin1Char('\n')));
    problems->setAccessibleName(QStringLiteral("Problems found"));
    heading->setBuddy(problems);

    back = new QPushButton(QStringLiteral("Back to the fields"), this);
    back->setObjectName(QStringLiteral("check_back"));
    back->setAccessibleName(back->text());
    back->setDefault(true);  // the safe way is the one Enter takes
    export_anyway = new QPushButton(QStringLiteral("Export Anyway"), this);
    export_anyway->setObjectName(QStringLiteral("check_export_anyway"));
    export_anyway->setAccessibleName(export_anyway->text());
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(export_anyway, &QPushButton::clicked, this, &QDialog::accept);

    // Created without a parent; addLayout() below hands it to the dialog's layout. The leading
    // stretch keeps both buttons at the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(export_anyway);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    // The stretch factor of 1 gives the list the spare height when the dialog grows.
    layout->addWidget(problems, 1);
    layout->addLayout(buttons);
}

}  // namespace tabrovia
