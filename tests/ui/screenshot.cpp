#include "ui/screenshot.h"

#include "i18n/locale_settings.h"
#include "ui/reachable_controls.h"
#include "ui/whole_texts.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr AppLocale languages[] = {AppLocale::en, AppLocale::de};
constexpr QSize sizes[] = {{600, 720}, {1200, 720}};

// More passes than the deepest nesting of layouts takes to settle.
constexpr int kMostLayoutPasses = 20;

// Counts the layout requests delivered while it lives.
class LayoutRequestCounter : public QObject {
public:
    LayoutRequestCounter() { QApplication::instance()->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Runs the event loop until a pass lays nothing out. A nested layout learns that its content's size
// changed only one pass after its content does, so a fixed number of passes may picture a size that
// is already gone.
void settle()
{
    const LayoutRequestCounter requests;
    for (int pass = 0; pass < kMostLayoutPasses; ++pass) {
        const int before = requests.count();
        QApplication::processEvents();
        // A text set late in the pass asks for its layout only after the pass; that is part of it.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (pass > 0 && requests.count() == before)
            return;
    }
    ADD_FAILURE() << "the layout does not settle";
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
            expectTextsWhole(window, state);
        }
    }
    LocaleSettings::instance().setLocaleRaw(languageCode(ownLanguage));
    window->resize(ownSize);
    settle();
}
