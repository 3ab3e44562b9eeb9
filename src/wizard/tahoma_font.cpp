#include "tahoma_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tabrovia {

void load_tahoma_faces() {
    // Where Debian's fonts-wine installs its Tahoma-compatible regular face. Its bold face
    // (tahomabd.ttf) is left out on purpose: its glyphs have the regular strokes, only spaced
    // wider, so the bold captions did not look bold.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

QFont tahoma(int pixel_height, bool bold, bool italic) {
    QFont font(QStringLiteral("Tahoma"));
    if (bold) {
        // A real bold face of Tahoma Bold's widths, so that the captions keep their sizes.
        // Without it Qt thickens the regular Tahoma face, which still reads as bold.
        font.setFamilies(QStringList{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Tahoma")});
    }
    font.setPixelSize(pixel_height);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace tabrovia
