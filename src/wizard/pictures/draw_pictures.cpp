// Draws the wizard's pictures into the folder given as the only argument: the side picture,
// the two step pictures and the program's icon. Their outputs are committed as resources;
// run the target `draw-pictures` again after changing a drawing.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

const QColor deep_blue(0x12, 0x3a, 0x6e);
const QColor sea_blue(0x1f, 0x6f, 0xb2);
const QColor sheet_green(0x2e, 0x8b, 0x57);
const QColor cylinder_orange(0xe8, 0x8a, 0x1a);

QImage transparent_image(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

// A small worksheet: a green title band over white cells with grid lines.
void draw_sheet(QPainter& p, const QRectF& r, int columns, int rows) {
    // Pen widths and corner radius follow the sheet's width, so the same drawing serves the side
    // picture and the icon.
    p.setPen(QPen(QColor(0x1d, 0x5e, 0x3a), r.width() / 40.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, r.width() / 14, r.width() / 14);
    // The title takes one band and each row another: a height of 66 with 5 rows gives six bands of
    // 11.
    const double band = r.height() / (rows + 1);
    p.setBrush(sheet_green);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), band));
    p.setPen(QPen(QColor(0x9c, 0xb8, 0xa8), r.width() / 60.0));
    for (int c = 1; c < columns; ++c) {
        const double x = r.left() + r.width() * c / columns;
        p.drawLine(QPointF(x, r.top() + band), QPointF(x, r.bottom()));
    }
    // Starts at 2 because the title band's lower edge already marks the top of row 1; 5 rows need
    // four lines, at 22, 33, 44 and 55 below the top.
    for (int row = 2; row <= rows; ++row) {
        const double y = r.top() + band * row;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// A database: an orange cylinder with two rings.
void draw_cylinder(QPainter& p, const QRectF& r) {
    const double lid = r.height() / 4;
    QLinearGradient body(r.topLeft(), r.topRight());
    body.setColorAt(0, cylinder_orange.darker(115));
    body.setColorAt(0.45, cylinder_orange.lighter(125));
    body.setColorAt(1, cylinder_orange.darker(130));
    QPainterPath path;
    path.moveTo(r.left(), r.top() + lid / 2);
    path.lineTo(r.left(), r.bottom() - lid / 2);
    // Qt's angles run counter-clockwise from the right, so this arc goes from the left edge
    // through the bottom to the right edge. The later one returns from right to left over the top
    // and ends where the path began.
    path.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    path.lineTo(r.right(), r.top() + lid / 2);
    path.arcTo(QRectF(r.left(), r.top(), r.width(), lid), 0, 180);
    p.setPen(QPen(cylinder_orange.darker(170), r.width() / 40.0));
    p.setBrush(body);
    p.drawPath(path);
    // Painted after the body, so that the whole lid lies over the body's upper end.
    p.setBrush(cylinder_orange.lighter(150));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, unlike arcTo above. The fractions apply to the
    // height less the lid: for a height of 78 the lid is 19.5, and the rings start about 22 and 39
    // below the top.
    for (double f : {0.38, 0.66})
        p.drawArc(QRectF(r.left(), r.top() + (r.height() - lid) * f, r.width(), lid), 180 * 16, 180 * 16);
}

void draw_arrow(QPainter& p, QPointF from, QPointF to, double width, const QColor& colour) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The head is built to point right, so arrows must run level from left to right. The shaft
    // stops short so its round cap stays under the head: at width 5 it ends 6 before the tip, the
    // cap reaches 3.5 before it, and the head is 11 long.
    p.drawLine(from, QPointF(to.x() - width * 1.2, to.y()));
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to.x() - width * 2.2, to.y() - width * 1.6);
    head.lineTo(to.x() - width * 2.2, to.y() + width * 1.6);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

QImage side_picture() {
    QImage image(197, 343, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 343);
    sky.setColorAt(0, deep_blue);
    sky.setColorAt(1, sea_blue);
    p.fillRect(image.rect(), sky);
    // Faint cells in the background, like a sheet seen from far.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    for (int x = 0; x < 197; x += 22)
        p.drawLine(x, 0, x, 343);
    for (int y = 0; y < 343; y += 14)
        p.drawLine(0, y, 197, y);

    QFont title(QStringLiteral("Tahoma"));
    // Sizes in pixels keep the text within its fixed rectangles whatever the screen's resolution.
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 28, 197, 40), Qt::AlignCenter, QStringLiteral("Tabrovia"));
    QFont sub(QStringLiteral("Tahoma"));
    sub.setPixelSize(12);
    p.setFont(sub);
    p.setPen(QColor(0xd8, 0xe8, 0xf8));
    p.drawText(QRectF(0, 66, 197, 20), Qt::AlignCenter, QStringLiteral("Excel to MySQL wizard"));

    // The three share the middle line y = 191: 158 plus half of 66, the arrow's own height, and
    // 152 plus half of 78. Moving one means moving the others.
    draw_sheet(p, QRectF(16, 158, 74, 66), 3, 5);
    draw_arrow(p, QPointF(96, 191), QPointF(124, 191), 5, QColor(0xff, 0xd2, 0x4a));
    draw_cylinder(p, QRectF(130, 152, 52, 78));

    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(24, 318, 173, 318);
    p.setFont(sub);
    p.setPen(QColor(0xd8, 0xe8, 0xf8));
    p.drawText(QRectF(0, 320, 197, 18), Qt::AlignCenter, QStringLiteral("worksheet  \u2192  table"));
    return image;
}

// Work in progress: a ring of twelve dots fading round, as a spinner caught mid-turn.
QImage working_picture() {
    QImage image = transparent_image(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the centre, each dot is drawn at the same point and the axes are turned
    // 30 degrees after it; twelve turns close the ring.
    p.translate(16, 16);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        QColor dot = sea_blue;
        // Runs from 60 for the first dot to 236 for the last, within the 255 an alpha value may
        // reach.
        dot.setAlpha(60 + i * 16);
        p.setBrush(dot);
        p.drawEllipse(QPointF(0, -11.5), 2.8, 2.8);
        p.rotate(30);
    }
    return image;
}

// Success: a green disc with a white tick.
QImage completed_picture() {
    QImage image = transparent_image(72);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and to the left of the disc's own centre at 36, 36, which
    // makes the light seem to fall from there.
    QRadialGradient disc(QPointF(28, 26), 44);
    disc.setColorAt(0, QColor(0x5c, 0xc9, 0x6e));
    disc.setColorAt(1, QColor(0x1f, 0x8a, 0x3c));
    p.setPen(QPen(QColor(0x17, 0x6b, 0x2e), 2));
    p.setBrush(disc);
    p.drawEllipse(QRectF(3, 3, 66, 66));
    QPainterPath tick;
    tick.moveTo(20, 37);
    tick.lineTo(31, 48);
    tick.lineTo(53, 24);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this, drawPath would also fill the open tick with the disc's gradient.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return image;
}

// The program's icon: a worksheet and a database with an arrow between them.
QImage icon_picture(int size) {
    QImage image = transparent_image(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is laid out on a 48 by 48 grid; size 32 scales it by two thirds. The
    // divisor must stay a floating-point number, since 32 / 48 in integers is 0.
    p.scale(size / 48.0, size / 48.0);
    draw_sheet(p, QRectF(2, 4, 26, 24), 3, 4);
    // Overlaps the sheet from x = 24 to 28 and must come after it to stand in front.
    draw_cylinder(p, QRectF(24, 20, 22, 26));
    draw_arrow(p, QPointF(10, 36), QPointF(23, 36), 3.5, deep_blue);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the application object, which chooses its platform plugin as it is
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application has taken Qt's own options out of argc and argv, so only the
    // folder is counted.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Fonts can be registered only once the application exists, and must be before side_picture
    // asks for Tahoma by name.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    // The first save that fails ends the chain: later pictures are not drawn, while those already
    // written stay in the folder.
    const bool saved = side_picture().save(folder + QStringLiteral("side.jpg"), "JPEG", 92) &&
                       working_picture().save(folder + QStringLiteral("working.png")) &&
                       completed_picture().save(folder + QStringLiteral("completed.png")) &&
                       icon_picture(48).save(folder + QStringLiteral("icon.png")) &&
                       icon_picture(32).save(folder + QStringLiteral("icon32.png"));
    if (!saved) {
        std::fprintf(stderr, "could not write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
