#include "app/components/vt_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString textFamily = QStringLiteral("Manrope");
const QString iconFamily = QStringLiteral("Material Icons");
const char *const iconFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The icon font's file mapped for the rest of the process, or empty when it cannot be. Mapped rather
// than read: the face touches only the tables it uses, and those come from the page cache instead of
// a fresh copy of the whole file.
QByteArray mappedIconFile()
{
    const int descriptor = ::open(iconFile, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct stat status { };
    void *mapped = MAP_FAILED;
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
        mapped = ::mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    ::close(descriptor);
    if (mapped == MAP_FAILED)
        return {};
    return QByteArray::fromRawData(static_cast<const char *>(mapped), qsizetype(status.st_size));
}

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
        QRawFont fromFile(mappedIconFile(), 24, QFont::PreferNoHinting);
        return fromFile.isValid() ? fromFile : QRawFont::fromFont(QFont(iconFamily));
    }();
    QRawFont face = loaded;
    face.setPixelSize(pixelSize);
    return face;
}

} // namespace VTFonts
