// The step 5 page once a run is over without success: the busy picture, "Processing Data..."
// and the gauge would say it still works, so they give way to what happened and what the run
// left, in the words of the error box the user has just closed; Back leads to the field rows.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "main_window.h"

namespace tabrovia {

void TForm4::show_failed_run(bool stopped) {
    for (QWidget* running : {static_cast<QWidget*>(ui.img1), static_cast<QWidget*>(ui.lbl5),
                             static_cast<QWidget*>(ui.gauge), static_cast<QWidget*>(ui.lbl_closing)})
        running->hide();
    QString text = stopped ? QStringLiteral("The export was stopped.")
                           : QStringLiteral("The export failed.");
    if (!outcome_.left_line().isEmpty())
        text += QLatin1Char('\n') + outcome_.left_line();
    ui.lbl_failed->setText(text);
    ui.lbl_failed->show();
    ui.btnback->setEnabled(true);
    ui.btnback->setFocus(Qt::OtherFocusReason);
}

void TForm4::show_running_page() {
    ui.lbl_failed->hide();
    for (QWidget* running : {static_cast<QWidget*>(ui.img1), static_cast<QWidget*>(ui.lbl5),
                             static_cast<QWidget*>(ui.gauge)})
        running->show();
}

}  // namespace tabrovia
