/*
 * Lays out one column with a title, a sentence naming both versions and a download button, held in
 * the middle by the stretches above and below it. The texts are translated once, in the
 * constructor, so another language needs a new card. A click asks for the download address to be
 * opened with https as the only scheme allowed, and a false result ends in an alert on the card.
 */
#include "app/screens/auth/need_to_upgrade_card.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "app/screens/auth/landing_card.h"
#include "app/utils/show_alert.h"
#include "i18n/locale_settings.h"
#include "runtime/open_url_in_browser.h"

#include <QLabel>
#include <QVBoxLayout>

NeedToUpgradeCard::NeedToUpgradeCard(const std::optional<QString> &currentVersion,
    const std::optional<QString> &latestVersion, const QString &downloadUrl, QWidget *parent)
    : VTCard(LandingCard::width, LandingCard::height, parent)
{
    setAccessibleName(QStringLiteral("upgrade"));
    QVBoxLayout *column = contentLayout();
    column->setContentsMargins(LandingCard::padding, LandingCard::padding, LandingCard::padding, LandingCard::padding);
    column->addStretch();
    auto *title = LandingCard::text(translate(u"landing_page.new_version_available"), 16, QFont::Bold, this);
    column->addWidget(title);
    column->addWidget(new Spacing(0, 30, this));
    const QString unknown = QStringLiteral("unknown");
    column->addWidget(
        LandingCard::text(translate(u"landing_page.you_are_using_veltrane_qovr_version_currentversion_but",
                              {{QStringLiteral("currentVersion"), currentVersion.value_or(unknown)},
                                  {QStringLiteral("latestVersion"), latestVersion.value_or(unknown)}}),
            Theme::bodySize, QFont::Normal, this));
    column->addWidget(new Spacing(0, 20, this));
    auto *download = new VTButton(translate(u"landing_page.go_to_download"), VTButtonType::primary, this);
    download->setFullWidth();
    download->setFixedHeight(Theme::buttonHeight);
    // The address is captured by value: the constructor's reference parameter may no longer be
    // valid when the click comes.
    connect(download, &QAbstractButton::clicked, this, [this, downloadUrl] {
        if (!openUrlInBrowser(downloadUrl, WebSchemes::httpsOnly))
            showAlert(this, translate(u"error.nothing_was_opened_the_address_is_not_a_safe_web_address"));
    });
    column->addWidget(download);
    column->addStretch();
}
