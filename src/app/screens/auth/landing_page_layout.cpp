#include "app/screens/auth/landing_page_layout.h"

#include "app/components/layout_centered.h"
#include "app/components/spacing.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "app/screens/auth/landing_background.h"
#include "app/screens/auth/landing_card.h"
#include "app/screens/main_page/settings/change_language_dialog.h"
#include "i18n/locale_settings.h"

#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QSize logoSize(350, 100);

// The logo is drawn for ratios 1 and 2; other ratios scale the nearer drawing.
QPixmap logoPicture(qreal ratio)
{
    QImageReader reader(
        ratio > 1.5 ? QStringLiteral(":/assets/veltrane_logo@2x.png") : QStringLiteral(":/assets/veltrane_logo.png"),
        "png");
    // Told, not guessed: a reader that guesses first loads every image plugin to ask it, on the
    // loading screen's way to its first frame.
    reader.setAutoDetectImageFormat(false);
    QPixmap picture = QPixmap::fromImage(reader.read());
    if (picture.size() != logoSize * ratio)
        picture = picture.scaled(logoSize * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QString footerText(const QString &version)
{
    return translate(
        u"common.version_version", {{QStringLiteral("version"), version.isEmpty() ? QStringLiteral("...") : version}});
}

} // namespace

LandingPageLayout::LandingPageLayout(QWidget *content, const QString &version, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *background = new LandingBackground;
    auto *centre = new QWidget;
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *logo = new QLabel(centre);
    logo->setPixmap(logoPicture(devicePixelRatioF()));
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
    // Room for the largest card whatever is shown, so that the logo does not move when it changes.
    auto *slot = new QWidget(centre);
    slot->setMinimumSize(LandingCard::width, LandingCard::signInHeight);
    m_slot = new QVBoxLayout(slot);
    m_slot->setContentsMargins(0, 0, 0, 0);
    m_slot->addWidget(content, 0, Qt::AlignCenter);
    column->addWidget(slot);
    column->addWidget(new Spacing(0, 80, centre));

    m_layout = new LayoutCentered(background, centre, footerText(version), this);
    connect(m_layout, &LayoutCentered::changeLanguageRequested, this, [this] { showChangeLanguageDialog(this); });
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);
}

void LandingPageLayout::setContent(QWidget *content)
{
    delete m_slot->replaceWidget(m_content, content);
    delete m_content;
    m_content = content;
    // At once, not on the next event-loop pass as the layout would: no frame shows the gap.
    content->show();
}

void LandingPageLayout::setVersion(const QString &version)
{
    m_layout->setFooterText(footerText(version));
}
