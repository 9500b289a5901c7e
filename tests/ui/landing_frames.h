#pragma once

#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/landing_page_layout.h"
#include "i18n/locale_settings.h"

#include <functional>

// Landing frames of version 1.0.0 that follow a change of language as the program's landing screens
// make them, so that a picture in another language shows that language.

// Around the sign-in card, which keeps its form and retranslates itself.
inline LandingPageLayout *signInFrame(AuthCard *card)
{
    const QString version = QStringLiteral("1.0.0");
    auto *frame = new LandingPageLayout(card, version);
    QObject::connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, frame, [frame, card, version] {
        frame->setVersion(version);
        card->retranslate();
    });
    return frame;
}

// Around a card that is built anew in the new language.
inline LandingPageLayout *rebuiltFrame(const std::function<QWidget *()> &makeContent)
{
    const QString version = QStringLiteral("1.0.0");
    auto *frame = new LandingPageLayout(makeContent(), version);
    QObject::connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, frame, [frame, makeContent, version] {
        frame->setVersion(version);
        frame->setContent(makeContent());
    });
    return frame;
}
