#include "ui/screenshot.h"

#include "i18n/locale_settings.h"
#include "ui/reachable_controls.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr AppLocale languages[] = {AppLocale::en, AppLocale::de};
constexpr QSize sizes[] = {{600, 720}, {1200, 720}};

void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

void saveScreenshot(QWidget *widget, const QString &name)
{
    QWidget *window = widget->window();
    const QSize ownSize = window->size();
    const AppLocale ownLanguage = LocaleSettings::instance().currentLocale();
    const QDir dir(QStringLiteral(VELTRANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    for (AppLocale language : languages) {
        LocaleSettings::instance().setLocaleRaw(languageCode(language));
        for (QSize size : sizes) {
            window->resize(size);
            settle();
            const QString state = QStringLiteral("%1_%2_%3").arg(name, languageCode(language)).arg(size.width());
            EXPECT_TRUE(widget->grab().save(dir.filePath(state + QStringLiteral(".png"))));
            expectControlsReachable(window, state);
        }
    }
    LocaleSettings::instance().setLocaleRaw(languageCode(ownLanguage));
    window->resize(ownSize);
    settle();
}
