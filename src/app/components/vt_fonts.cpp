#include "app/components/vt_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QThreadPool>

namespace {

const QString textFamily = QStringLiteral("Manrope");
const QString iconFamily = QStringLiteral("Material Icons");
const QString iconFile
    = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

} // namespace

namespace VTFonts {

void preload()
{
    // The font database guards itself, so the main thread's first text simply waits its turn.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

QFont text(int pixelSize, QFont::Weight weight)
{
    QFont font(textFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QRawFont icons(int pixelSize)
{
    static const QRawFont loaded = [] {
        QRawFont fromFile(iconFile, 24, QFont::PreferNoHinting);
        return fromFile.isValid() ? fromFile : QRawFont::fromFont(QFont(iconFamily));
    }();
    QRawFont face = loaded;
    face.setPixelSize(pixelSize);
    return face;
}

} // namespace VTFonts
