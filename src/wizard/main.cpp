// Start-up: the application, the main window, then the Edit Field dialog; the message loop
// runs until Close or the window's close box ends it. Nothing is saved between runs.

#include "edit_grid/edit_grid.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "tabrovia_application.h"
#include "tahoma_font.h"

int main(int argc, char** argv) {
    tabrovia::qt_dialogs dialogs;
    tabrovia::tabrovia_application app(argc, argv, dialogs);
    // Qt appends the application's display name to window titles on some platforms unless the
    // title already ends with it; naming the application after the window keeps the caption
    // exactly "Tabrovia" (and the boxes' "Quennet Tabrovia").
    QApplication::setApplicationName(QStringLiteral("tabrovia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tabrovia"));
    tabrovia::load_tahoma_faces();

    tabrovia::TForm4 form4(dialogs);
    tabrovia::Teditgrid editgrid(dialogs, &form4);
    form4.set_editgrid(editgrid);
    form4.show();
    return QApplication::exec();
}
