#include "app/screens/auth/landing_screen.h"

#include "app/components/vt_loading_icon.h"
#include "app/components/vt_theme.h"
#include "app/providers/auth_provider.h"
#include "app/screens/auth/landing_page_layout.h"
#include "i18n/locale_settings.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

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
    refresh();
}

void LandingScreen::setContent(QWidget *content)
{
    const auto &version = AuthProvider::instance().currentVersion();
    // The new frame takes the content before the old one goes, so a content shown again survives.
    auto *frame = new LandingPageLayout(content, version ? version->tag : QString(), this);
    layout()->addWidget(frame);
    delete m_frame;
    m_frame = frame;
    m_content = content;
}

void LandingScreen::reframe()
{
    // Moving the content takes the focus from it; it goes back to the same control.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!m_content->isAncestorOf(focused))
        focused = nullptr;
    setContent(m_content);
    if (focused) {
        m_content->show();
        focused->setFocus();
    }
}

QWidget *LandingScreen::loadingIcon()
{
    return new VTLoadingIcon(36, QColor(Theme::darkBlue));
}
