// Draws every picture of the client from code, so that each can be changed and redrawn.
// Usage: veltrane-draw-assets <assets directory>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

const QColor darkBlue(0x14, 0x22, 0x55);
const QColor cyan(0x13, 0xBE, 0xE5);
const QColor blue(0x28, 0x7C, 0xC7);

QString textFamily()
{
    // Registers the font files with the running application, so the QGuiApplication must exist
    // already. If the directory is missing, nothing is registered, the name is still returned and
    // Qt's font matching picks a substitute.
    const QDir fonts(QStringLiteral("/usr/share/fonts/truetype/manrope"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    return QStringLiteral("Manrope");
}

QImage canvas(int width, int height)
{
    // A new QImage holds uninitialised pixels, hence the fill before anything is drawn.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void smooth(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

// The brand mark: a gradient hexagon with a white "V" folded into it, centred in `box`.
void drawMark(QPainter &painter, const QRectF &box)
{
    const QPointF centre = box.center();
    const qreal radius = std::min(box.width(), box.height()) / 2;
    QPainterPath hexagon;
    for (int corner = 0; corner < 6; ++corner) {
        // The -90 puts corner 0 at the top, since y grows downwards; the others follow clockwise
        // in steps of 60 degrees.
        const qreal angle = M_PI / 180 * (60 * corner - 90);
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        corner == 0 ? hexagon.moveTo(point) : hexagon.lineTo(point);
    }
    hexagon.closeSubpath();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, cyan);
    fill.setColorAt(1, blue);
    // The outline shares the gradient and rounds the corners. Half its width lies outside the
    // path, so the mark reaches 6% of the radius beyond `box` at top and bottom: 4.8 pixels for a
    // box of 160.
    painter.setPen(QPen(fill, radius * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(hexagon);

    QPainterPath vee;
    vee.moveTo(centre + QPointF(-radius * 0.46, -radius * 0.34));
    vee.lineTo(centre + QPointF(0, radius * 0.44));
    vee.lineTo(centre + QPointF(radius * 0.46, -radius * 0.34));
    painter.setPen(QPen(Qt::white, radius * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(vee);
    // The pen and brush stay changed on return, so callers set their own before drawing on.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(centre + QPointF(0, -radius * 0.42), radius * 0.11, radius * 0.11);
}

// The logo at `scale` times its shown size (350 × 100): mark, name and the product line beneath it.
QImage logo(const QString &family, const QColor &nameColour, const QColor &lineColour, int scale)
{
    // The layout below uses 700 × 200 coordinates, halved at scale 1 and unchanged at scale 2. The
    // division is by 2.0 because 1 / 2 in integers would give 0.
    QImage image = canvas(350 * scale, 100 * scale);
    QPainter painter(&image);
    smooth(painter);
    // Drawn in the coordinates of the double size.
    painter.scale(scale / 2.0, scale / 2.0);
    drawMark(painter, QRectF(10, 20, 160, 160));
    QFont name(family);
    name.setPixelSize(92);
    name.setWeight(QFont::ExtraBold);
    name.setLetterSpacing(QFont::PercentageSpacing, 96);
    painter.setFont(name);
    painter.setPen(nameColour);
    painter.drawText(QRectF(196, 8, 504, 124), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Veltrane"));
    QFont line(family);
    line.setPixelSize(34);
    line.setWeight(QFont::Bold);
    line.setLetterSpacing(QFont::AbsoluteSpacing, 14);
    painter.setFont(line);
    painter.setPen(lineColour);
    painter.drawText(QRectF(200, 134, 500, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QOVR"));
    return image;
}

// A pale landscape of layered waves under a faint web of nodes; it sits at the bottom of a white page.
QImage background()
{
    const int width = 1920;
    const int height = 640;
    // No alpha channel: the picture is saved as JPEG, which has no transparency.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    smooth(painter);

    // The fixed seed repeats the same random sequence, so a redraw does not scatter the nodes
    // anew.
    QRandomGenerator random(20260101);
    painter.setPen(QPen(QColor(40, 124, 199, 40), 1.5));
    QList<QPointF> nodes;
    for (int i = 0; i < 46; ++i)
        nodes.append(QPointF(random.bounded(width), 200 + random.bounded(320)));
    for (int i = 0; i < nodes.size(); ++i) {
        // Starting at i + 1 visits each pair once; a translucent line drawn twice would come out
        // darker.
        for (int j = i + 1; j < nodes.size(); ++j) {
            if (QLineF(nodes[i], nodes[j]).length() < 190)
                painter.drawLine(nodes[i], nodes[j]);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(19, 190, 229, 70));
    for (const QPointF &node : nodes)
        painter.drawEllipse(node, 4, 4);

    struct Wave {
        qreal base, amplitude, length, phase;
        QColor top, bottom;
    };
    // Listed from back to front: each wave starts lower and is filled over the ones before it.
    const Wave waves[] = {
        {360, 26, 1700, 0.4, QColor(0xEC, 0xF7, 0xFC), QColor(0xDA, 0xEF, 0xF8)},
        {440, 22, 1300, 1.9, QColor(0xCF, 0xEB, 0xF7), QColor(0xB4, 0xDC, 0xF0)},
        {520, 18, 1100, 3.1, QColor(0x8C, 0xCB, 0xEB), QColor(0x5A, 0xAA, 0xDC)},
        {590, 14, 1500, 4.6, QColor(0x28, 0x7C, 0xC7), QColor(0x1C, 0x3F, 0x86)},
    };
    for (const Wave &wave : waves) {
        QPainterPath path(QPointF(0, height));
        // 1920 is a multiple of 8, so the last point falls exactly on the right edge before the
        // path drops to the corner.
        for (int x = 0; x <= width; x += 8)
            path.lineTo(x, wave.base + wave.amplitude * std::sin(x / wave.length * 2 * M_PI + wave.phase));
        path.lineTo(width, height);
        path.closeSubpath();
        // The gradient runs from the wave's crest to the bottom of the picture, for the first wave
        // from 360 - 26 = 334 to 640.
        QLinearGradient fill(0, wave.base - wave.amplitude, 0, height);
        fill.setColorAt(0, wave.top);
        fill.setColorAt(1, wave.bottom);
        painter.fillPath(path, fill);
    }
    return image;
}

// Side bar and menu icons, drawn in one colour on transparency at 64 × 64.
QImage bulb()
{
    QImage image = canvas(64, 64);
    QPainter painter(&image);
    smooth(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath glass;
    glass.addEllipse(QPointF(32, 25), 17, 17);
    QPainterPath neck;
    neck.moveTo(20, 33);
    neck.cubicTo(24, 40, 24, 44, 24, 47);
    neck.lineTo(40, 47);
    neck.cubicTo(40, 44, 40, 40, 44, 33);
    neck.closeSubpath();
    // United into one outline, because under the default odd-even fill the overlap of two shapes
    // in one path would become a hole.
    painter.drawPath(glass.united(neck));
    painter.drawRoundedRect(QRectF(24, 50, 16, 4), 2, 2);
    painter.drawRoundedRect(QRectF(26, 56, 12, 4), 2, 2);
    // Clear mode erases to transparency whatever the pen's colour, so the highlight is cut out of
    // the glass.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // `drawArc` counts in sixteenths of a degree, anticlockwise from three o'clock: from 100 to
    // 170 degrees, the upper left.
    painter.drawArc(QRectF(22, 15, 20, 20), 100 * 16, 70 * 16);
    return image;
}

QImage ghost()
{
    QImage image = canvas(64, 64);
    QPainter painter(&image);
    smooth(painter);
    QPainterPath body;
    body.moveTo(12, 58);
    body.lineTo(12, 28);
    // `arcTo` takes whole degrees. The arc starts at the rectangle's left middle, (12, 28), where
    // the line above ended, and sweeps clockwise over the top to (52, 28).
    body.arcTo(QRectF(12, 6, 40, 44), 180, -180);
    body.lineTo(52, 58);
    // Draws the wavy hem from right to left in four pieces 10 wide, each of two curves; the last
    // ends at (12, 58), where the body began.
    for (int step = 0; step < 4; ++step) {
        const qreal x = 52 - step * 10;
        body.quadTo(x - 2.5, 50, x - 5, 56);
        body.quadTo(x - 7.5, 62, x - 10, 58);
    }
    body.closeSubpath();
    painter.fillPath(body, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(25, 28), 4.5, 6);
    painter.drawEllipse(QPointF(39, 28), 4.5, 6);
    return image;
}

QImage myAccount()
{
    QImage image = canvas(64, 64);
    QPainter painter(&image);
    smooth(painter);
    painter.setPen(QPen(darkBlue, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(32, 32), 28, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(darkBlue);
    painter.drawEllipse(QPointF(32, 25), 10, 10);
    QPainterPath shoulders;
    shoulders.addEllipse(QRectF(14, 39, 36, 30));
    // The ring has radius 28 and a pen of 4, so its inner edge is at 26. Clipping to that circle
    // keeps the shoulders, whose ellipse runs down to y = 69, within the ring.
    QPainterPath inside;
    inside.addEllipse(QPointF(32, 32), 26, 26);
    painter.drawPath(shoulders.intersected(inside));
    return image;
}

// The application icon: the mark on a dark-blue tile.
QImage appIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    smooth(painter);
    const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(0x1A, 0x2A, 0x63));
    fill.setColorAt(1, QColor(0x10, 0x10, 0x2A));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, size * 0.22, size * 0.22);
    // The tile's margin of 4% and this inset of 17% leave the mark 58% of the size, about 148
    // pixels in a 256 icon.
    drawMark(painter, tile.adjusted(size * 0.17, size * 0.17, -size * 0.17, -size * 0.17));
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // `QImage::save` creates no directories, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    // With no format given, Qt takes it from the file's suffix; -1 means the default quality.
    const bool saved = image.save(path, nullptr, path.endsWith(QLatin1String(".jpg")) ? 88 : -1);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to precede the QGuiApplication, which picks its platform plugin when constructed;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after construction, because QGuiApplication removes the options it recognises from
    // `argc` and `argv`.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets directory>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString family = textFamily();
    bool ok = save(background(), out.filePath(QStringLiteral("veltrane_background.jpg")));
    // `&=` does not short-circuit, so a failed picture does not stop the rest from being drawn,
    // but the exit code still becomes 1.
    ok &= save(logo(family, darkBlue, blue, 1), out.filePath(QStringLiteral("veltrane_logo.png")));
    ok &= save(logo(family, darkBlue, blue, 2), out.filePath(QStringLiteral("veltrane_logo@2x.png")));
    ok &= save(logo(family, Qt::white, cyan, 2), out.filePath(QStringLiteral("veltrane_logo_white_on_dark.png")));
    ok &= save(bulb(), out.filePath(QStringLiteral("icons/icon_bulb.png")));
    ok &= save(ghost(), out.filePath(QStringLiteral("icons/icon_ghost.png")));
    ok &= save(myAccount(), out.filePath(QStringLiteral("icons/icon_my_account.png")));
    for (const int size : {48, 128, 256})
        ok &= save(appIcon(size), out.filePath(QStringLiteral("app_icon/%1/veltrane-qovr.png").arg(size)));
    return ok ? 0 : 1;
}
