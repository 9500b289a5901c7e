#pragma once

#include "app/screens/auth/auth_card.h"
#include "app/screens/auth/landing_page_layout.h"
#include "i18n/locale_settings.h"

// The sign-in card in the landing frame of version 1.0.0, both following a change of language as
// the program's landing screen makes them, so that a picture in another language shows that language.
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
