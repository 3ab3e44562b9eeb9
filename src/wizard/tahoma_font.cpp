#include "tahoma_font.h"

#include <QFontDatabase>

namespace tabrovia {

void load_tahoma_faces() {
    // Where Debian's fonts-wine installs its Tahoma-compatible regular and bold faces.
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QFont tahoma(int pixel_height, bool bold, bool italic) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixel_height);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace tabrovia
