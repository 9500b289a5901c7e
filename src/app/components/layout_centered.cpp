/*
 * Three children are placed by hand: a background over the whole area, the centre widget in the
 * middle at the size it asks for, and a footer pill near the bottom. No layout manages the outer
 * widget, so place() works out all three rectangles; it runs on a resize, on a new footer text and
 * when the centre widget gets a layout request. A click on the link leaves as
 * changeLanguageRequested, and the texts change only through setFooterText.
 */
#include "app/components/layout_centered.h"

#include "app/components/vt_abstract_button.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The footer's band: a dark pill under the light footer text.
class FooterBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withAlpha(Theme::footerBackdrop, Theme::footerBackdropOpacity));
        // Half the height as the radius makes both ends half circles, whatever height the row
        // gives the band.
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
};

// The footer's bold last part, pressed to change the language.
class FooterLink : public VTAbstractButton {
public:
    explicit FooterLink(QWidget *parent)
        : VTAbstractButton(parent)
    {
        setFont(VTFonts::text(Theme::footerSize, QFont::Bold));
        setCursor(Qt::PointingHandCursor);
    }

    // The row sizes the link from this hint, which follows the current text and font.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 2 * Theme::footerLinkPaddingH,
            metrics.height() + 2 * Theme::footerLinkPaddingV);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor(Theme::footerText));
        painter.drawText(rect(), Qt::AlignCenter, text());
        paintFocus(painter, rect(), Theme::focusRingSmallRadius, QColor(Theme::focusRingOnDark));
    }
};

} // namespace

LayoutCentered::LayoutCentered(QWidget *background, QWidget *centre, const QString &footerText, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_centre(centre)
{
    // Reparenting makes this widget the owner of both. The background goes first, because a later
    // child is stacked above an earlier one.
    background->setParent(this);
    centre->setParent(this);
    // Made after the content, so that Tab reaches the content first, as it is read.
    m_footer = new FooterBand(this);
    m_footerText = new QLabel(m_footer);
    m_footerText->setFont(VTFonts::text(Theme::footerSize));
    QPalette palette = m_footerText->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::footerText));
    m_footerText->setPalette(palette);
    m_languageLink = new FooterLink(m_footer);
    connect(m_languageLink, &QAbstractButton::clicked, this, &LayoutCentered::changeLanguageRequested);
    auto *row = new QHBoxLayout(m_footer);
    // The link's own margin for its focus ring counts towards the band's.
    row->setContentsMargins(Theme::footerBandPaddingH, Theme::footerBandPaddingV,
        Theme::footerBandPaddingH - Theme::footerLinkPaddingH, Theme::footerBandPaddingV);
    row->setSpacing(0);
    row->addWidget(m_footerText);
    row->addWidget(m_languageLink);
    // This ends in place(), which reads the footer's size hint, so the children and the row must
    // exist by now.
    setFooterText(footerText);
    m_footer->raise();
    // A layout inside the centre widget posts its request to that widget, so a filter is needed to
    // hear of it here.
    centre->installEventFilter(this);
}

void LayoutCentered::setFooterText(const QString &footerText)
{
    m_footerText->setText(footerText + QStringLiteral("   |   "));
    m_languageLink->setText(translate(u"common.change_language"));
    m_languageLink->setAccessibleName(m_languageLink->text());
    // The hint depends on the text; the row must drop its stored sizes before place() asks for the
    // footer's hint.
    m_languageLink->updateGeometry();
    place();
}

bool LayoutCentered::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_centre && event->type() == QEvent::LayoutRequest)
        place();
    // The request is passed on, so the centre widget still lays out its own children.
    return QWidget::eventFilter(watched, event);
}

void LayoutCentered::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void LayoutCentered::place()
{
    m_background->setGeometry(rect());
    // A hint of 500 by 300 in an area of 400 by 600 is cut to 400 by 300 and placed at (0, 150).
    const QSize centreSize = m_centre->sizeHint().boundedTo(size());
    m_centre->setGeometry(
        QRect(QPoint((width() - centreSize.width()) / 2, (height() - centreSize.height()) / 2), centreSize));
    const QSize footerSize = m_footer->sizeHint();
    m_footer->setGeometry((width() - footerSize.width()) / 2, height() - Theme::footerBottom - footerSize.height(),
        footerSize.width(), footerSize.height());
}
