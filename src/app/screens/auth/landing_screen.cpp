/*
 * Keeps one landing frame for the screen's life and swaps the content inside it. The frame is made
 * by the first setContent, so a subclass has to call that before refreshVersion or
 * setPicturePatience, both of which use the frame directly. When the language changes, the footer
 * is rewritten first and then the content, which by default is built afresh through refresh.
 */
#include "app/screens/auth/landing_screen.h"

#include "app/components/vt_loading_icon.h"
#include "app/components/vt_theme.h"
#include "app/providers/auth_provider.h"
#include "app/screens/auth/landing_page_layout.h"
#include "i18n/locale_settings.h"

#include <QVBoxLayout>

namespace {

QString versionTag()
{
    const auto &version = AuthProvider::instance().currentVersion();
    return version ? version->tag : QString();
}

} // namespace

LandingScreen::LandingScreen(QWidget *parent)
    : QWidget(parent)
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    // Queued: the language dialog that announced the change is still handling its click.
    connect(
        &LocaleSettings::instance(), &LocaleSettings::localeChanged, this, [this] { retranslate(); },
        Qt::QueuedConnection);
}

void LandingScreen::retranslate()
{
    refreshVersion();
    retranslateContent();
}

void LandingScreen::refreshVersion()
{
    m_frame->setVersion(versionTag());
}

void LandingScreen::retranslateContent()
{
    refresh();
}

void LandingScreen::setContent(QWidget *content)
{
    // The new frame gets the version through its constructor, so the first call returns before
    // refreshVersion.
    if (!m_frame) {
        m_frame = new LandingPageLayout(content, versionTag(), this);
        layout()->addWidget(m_frame);
        return;
    }
    m_frame->setContent(content);
    refreshVersion();
}

void LandingScreen::setPicturePatience(std::chrono::milliseconds patience)
{
    m_frame->setPicturePatience(patience);
}

QWidget *LandingScreen::loadingIcon()
{
    return new VTLoadingIcon(Theme::landingLoadingIconSize, QColor(Theme::darkBlue));
}
