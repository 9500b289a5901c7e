#include "app/screens/auth/landing_page_layout.h"

#include "app/components/layout_centered.h"
#include "app/components/spacing.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "app/screens/auth/landing_background.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "i18n/locale_settings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr QSize logoSize(350, 100);
}

LandingPageLayout::LandingPageLayout(QWidget *content, const QString &version, QWidget *parent)
    : QWidget(parent)
{
    auto *centre = new QWidget;
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *logo = new QLabel(centre);
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = QPixmap(QStringLiteral(":/assets/veltrane_logo.png"))
                          .scaled(logoSize * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    logo->setPixmap(picture);
    logo->setFixedSize(logoSize);
    logo->setAccessibleName(QStringLiteral("logo"));
    column->addWidget(logo, 0, Qt::AlignHCenter);

    // The same in every language.
    auto *title = new QLabel(QStringLiteral("Become Umbral"), centre);
    title->setFont(VTFonts::text(24, QFont::Bold));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::darkBlue));
    title->setPalette(palette);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(new Spacing(0, 30, centre));
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addWidget(new Spacing(0, 80, centre));

    const QString footer =
        translate(u"common.version_version", {{QStringLiteral("version"), version.isEmpty() ? QStringLiteral("...") : version}});
    auto *layout = new LayoutCentered(new LandingBackground, centre, footer, this);
    connect(layout, &LayoutCentered::changeLanguageRequested, this, [this] { showChangeLanguageDialog(this); });
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout);
}
