/*
 * Shows a boot error as one centred text in a landing card, with the message set into a translated
 * sentence.
 */
#include "app/screens/auth/boot_error_card.h"

#include "app/components/vt_error_text.h"
#include "app/screens/auth/landing_card.h"
#include "i18n/locale_settings.h"

#include <QVBoxLayout>

BootErrorCard::BootErrorCard(const QString &error, QWidget *parent)
    : VTCard(LandingCard::width, LandingCard::height, parent)
{
    QVBoxLayout *column = contentLayout();
    column->setContentsMargins(LandingCard::padding, LandingCard::padding, LandingCard::padding, LandingCard::padding);
    auto *text = new VTErrorText(translate(u"error.error_message", {{QStringLiteral("message"), error}}), this);
    text->setAlignment(Qt::AlignCenter);
    // The stretch gives the text the card's whole inner height to be centred in.
    column->addWidget(text, 1);
}
