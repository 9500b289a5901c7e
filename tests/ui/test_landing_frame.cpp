#include "app/components/layout_centered.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_loading_icon.h"
#include "app/providers/auth_provider.h"
#include "app/providers/global_provider.h"
#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/boot_error_card.h"
#include "app/screens/auth/landing_background.h"
#include "app/screens/auth/landing_page_layout.h"
#include "app/screens/auth/loading_screen.h"
#include "i18n/locale_settings.h"
#include "support/run_task.h"

#include "app/components/vt_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct LandingFrame : testing::Test {
    QWidget window;

    void SetUp() override
    {
        window.resize(600, 720);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    void TearDown() override
    {
        GlobalProvider::instance().reset();
        LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
    }

    template <typename W> W *add(W *widget)
    {
        window.layout()->addWidget(widget);
        QApplication::processEvents();
        return widget;
    }
    bool isCentredHorizontally(QWidget *widget) const
    {
        const QRect box(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        return qAbs(box.center().x() - window.rect().center().x()) <= 1;
    }
};

// A change of the boot state swaps only the content: the picture is not decoded again, and no
// frame is painted with the old content gone and the new one not shown yet.
TEST_F(LandingFrame, BootStateChangeSwapsTheContentInTheSameFrameAndShowsItAtOnce)
{
    auto *screen = add(new LoadingScreen);
    const QPointer<LandingPageLayout> frame = screen->findChild<LandingPageLayout *>();
    const QPointer<LandingBackground> background = screen->findChild<LandingBackground *>();
    ASSERT_FALSE(frame.isNull());

    GlobalProvider::instance().setPrebootError(QStringLiteral("Cannot connect"));
    auto *card = screen->findChild<BootErrorCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(screen->findChild<LandingPageLayout *>(), frame.data());
    EXPECT_EQ(screen->findChild<LandingBackground *>(), background.data());
    EXPECT_EQ(screen->findChildren<LandingPageLayout *>().size(), 1);

    QApplication::processEvents();
    EXPECT_TRUE(isCentredHorizontally(card));
}

// The boot notifies several times on its way to the main view: what the screen shows is built again
// only for a new error or a new language, not for every notification that leaves it as it was.
TEST_F(LandingFrame, TheContentIsBuiltAgainOnlyWhenWhatItShowsChanges)
{
    auto *screen = add(new LoadingScreen);
    const QPointer<VTLoadingIcon> icon = screen->findChild<VTLoadingIcon *>();
    ASSERT_FALSE(icon.isNull());
    emit GlobalProvider::instance().changed();
    emit AuthProvider::instance().changed();
    EXPECT_EQ(screen->findChild<VTLoadingIcon *>(), icon.data());

    GlobalProvider::instance().setPrebootError(QStringLiteral("Cannot connect"));
    const QPointer<BootErrorCard> card = screen->findChild<BootErrorCard *>();
    ASSERT_FALSE(card.isNull());
    emit AuthProvider::instance().changed();
    EXPECT_EQ(screen->findChild<BootErrorCard *>(), card.data());

    LocaleSettings::instance().setLocaleRaw(QStringLiteral("de"));
    ASSERT_TRUE(waitUntil([&] { return card.isNull(); }));
    const auto *error = screen->findChild<VTErrorText *>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(),
        translate(u"error.error_message", {{QStringLiteral("message"), QStringLiteral("Cannot connect")}}));
}

// From the turning icon to the sign-in form or an error card and back, the logo stays put.
TEST_F(LandingFrame, TheLogoKeepsItsPlaceWhateverTheLandingScreenShows)
{
    auto *frame = add(new LandingPageLayout(new VTLoadingIcon(36, QColor(Theme::darkBlue)), QStringLiteral("1.0.0")));
    const auto logoPlace = [&] {
        QApplication::processEvents();
        const QList<QLabel *> labels = frame->findChildren<QLabel *>();
        const auto logo = std::find_if(labels.begin(), labels.end(),
            [](const QLabel *label) { return label->accessibleName() == QStringLiteral("logo"); });
        return logo == labels.end() ? QPoint(-1, -1) : (*logo)->mapTo(&window, QPoint(0, 0));
    };
    const QPoint loading = logoPlace();
    ASSERT_NE(loading, QPoint(-1, -1));
    frame->setContent(new AuthCard([]() -> QCoro::Task<bool> { co_return true; }));
    EXPECT_EQ(logoPlace(), loading);
    frame->setContent(new BootErrorCard(QStringLiteral("Cannot connect")));
    EXPECT_EQ(logoPlace(), loading);
    frame->setContent(new VTLoadingIcon(36, QColor(Theme::darkBlue)));
    EXPECT_EQ(logoPlace(), loading);
}

TEST_F(LandingFrame, ConnectionEndingWhileTheLoadingScreenShowsAnErrorShowsTheLostConnection)
{
    auto *screen = add(new LoadingScreen);
    GlobalProvider::instance().setPrebootError(QStringLiteral("The CI_COMMIT_SHA does not match"));
    GlobalProvider::instance().setAppCrash();
    const auto *error = screen->findChild<VTErrorText *>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(translate(u"error.lost_connection_to_rarezudov_service_maybe_it_crashed_p")));
}

double relativeLuminance(QColor colour)
{
    const auto channel
        = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double lighter = std::max(relativeLuminance(a), relativeLuminance(b));
    const double darker = std::min(relativeLuminance(a), relativeLuminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// Whatever part of the landing picture lies under it, the footer text is readable (4.5:1).
TEST_F(LandingFrame, FooterTextStandsOutFromWhatLiesBelowIt)
{
    auto *frame = add(new LandingPageLayout(new QWidget, QStringLiteral("1.0.0")));
    const QWidget *footer = frame->findChild<LayoutCentered *>()->footer();
    for (const QSize size : {QSize(600, 720), QSize(560, 640), QSize(1400, 1000), QSize(800, 1400)}) {
        SCOPED_TRACE(size.width() * 10000 + size.height());
        window.resize(size);
        QApplication::processEvents();
        const QImage picture = window.grab().toImage();
        const QRect band(footer->mapTo(&window, QPoint(0, 0)), footer->size());
        // Beside the text, inside the band's own margin.
        for (const QPoint spot :
            {QPoint(band.left() + 10, band.center().y()), QPoint(band.right() - 6, band.center().y())})
            EXPECT_GE(contrast(QColor(Theme::footerText), picture.pixelColor(spot)), 4.5);
    }
}

// Every reconnect shows a new loading screen: each must show the picture decoded once for the
// process, never a decode of its own.
TEST_F(LandingFrame, EveryLoadingScreenShowsTheOnePictureDecodedForTheProcess)
{
    const QImage first = LandingBackground::picture().result();
    ASSERT_FALSE(first.isNull());
    EXPECT_LE(first.width(), 1920);
    for (int i = 0; i < 5; ++i) {
        auto *screen = add(new LoadingScreen);
        const QImage shown = screen->findChild<LandingBackground *>()->grab().toImage();
        // The picture, not the blank fill of a picture that could not be had.
        EXPECT_NE(shown.pixel(shown.width() / 2, shown.height() - 1), QColor(Qt::white).rgb());
        delete screen;
        EXPECT_EQ(LandingBackground::picture().result().cacheKey(), first.cacheKey());
    }
}

// The first frame goes without the picture; the shown background is painted again once the picture
// is decoded, with nobody else asking for it.
TEST_F(LandingFrame, AShownBackgroundIsPaintedWithThePictureOnceItIsDecoded)
{
    struct PaintWatch : QObject {
        bool paintedWithPicture = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && LandingBackground::pictureReady())
                paintedWithPicture = true;
            return false;
        }
    } watch;
    auto *background = new LandingBackground;
    background->installEventFilter(&watch);
    add(background);
    EXPECT_TRUE(waitUntil([&] { return watch.paintedWithPicture; }));
}

// A boot error keeps the loading screen up, so it shows the picture as soon as the sign-in screen
// would.
TEST_F(LandingFrame, ALoadingScreenShowingABootErrorAsksForThePictureAtOnce)
{
    const int asked = LandingBackground::pictureRequests();
    GlobalProvider::instance().setPrebootError(QStringLiteral("Cannot connect"));
    add(new LoadingScreen);
    EXPECT_TRUE(
        waitUntil([&] { return LandingBackground::pictureRequests() > asked; }, std::chrono::milliseconds(300)));
}

TEST_F(LandingFrame, CentredContentIsPlacedAgainWhenItsSizeHintChanges)
{
    auto *centre = new QWidget;
    auto *column = new QVBoxLayout(centre);
    auto *content = new QWidget;
    content->setFixedSize(100, 50);
    column->addWidget(content);
    add(new LayoutCentered(new QWidget, centre, QStringLiteral("Version 1.0.0")));
    ASSERT_TRUE(isCentredHorizontally(centre));

    content->setFixedSize(400, 300);
    QApplication::processEvents();
    EXPECT_GE(centre->width(), 400);
    EXPECT_GE(centre->height(), 300);
    EXPECT_TRUE(isCentredHorizontally(centre));
}

TEST_F(LandingFrame, VersionRewritesTheFooterInTheCurrentLanguage)
{
    auto *frame = add(new LandingPageLayout(new QWidget, QString()));
    const LayoutCentered *layout = frame->findChild<LayoutCentered *>();
    EXPECT_TRUE(layout->footerText()->text().contains(QStringLiteral("...")));

    LocaleSettings::instance().setLocaleRaw(QStringLiteral("de"));
    frame->setVersion(QStringLiteral("2.4.1"));
    EXPECT_TRUE(layout->footerText()->text().contains(QStringLiteral("2.4.1")));
    EXPECT_EQ(layout->languageLink()->text(), translate(u"common.change_language"));
    EXPECT_NE(layout->languageLink()->text(), QStringLiteral("Change language"));
}

} // namespace
