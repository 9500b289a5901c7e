#include "app/components/vt_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QString>

namespace {

const QString textFamily = QStringLiteral("Manrope");
const QString iconFamily = QStringLiteral("Material Icons");

void loadFamily(const QString &family, const QString &directory)
{
    if (QFontDatabase::hasFamily(family))
        return;
    const QDir dir(directory);
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(file));
}

} // namespace

namespace VTFonts {

void ensureLoaded()
{
    static const bool loaded = [] {
        loadFamily(textFamily, QStringLiteral("/usr/share/fonts/truetype/manrope"));
        loadFamily(iconFamily, QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont"));
        return true;
    }();
    Q_UNUSED(loaded);
}

QFont text(int pixelSize, QFont::Weight weight)
{
    ensureLoaded();
    QFont font(textFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont icons(int pixelSize)
{
    ensureLoaded();
    QFont font(iconFamily);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace VTFonts
