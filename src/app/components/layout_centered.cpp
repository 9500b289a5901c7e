#include "app/components/layout_centered.h"

#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QEvent>
#include <QLabel>

LayoutCentered::LayoutCentered(QWidget *background, QWidget *centre, const QString &footerText, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_centre(centre)
    , m_footer(new QLabel(this))
{
    background->setParent(this);
    centre->setParent(this);
    m_footer->setFont(VTFonts::text(Theme::footerSize));
    m_footer->setTextFormat(Qt::RichText);
    setFooterText(footerText);
    m_footer->setAccessibleName(QStringLiteral("footer"));
    connect(m_footer, &QLabel::linkActivated, this, &LayoutCentered::changeLanguageRequested);
    m_footer->raise();
    centre->installEventFilter(this);
}

void LayoutCentered::setFooterText(const QString &footerText)
{
    const QString colour = QStringLiteral("#%1").arg(Theme::footerText, 6, 16, QLatin1Char('0'));
    m_footer->setText(
        QStringLiteral("<span style=\"color:%1\">%2&nbsp;&nbsp;&nbsp;|&nbsp;&nbsp;&nbsp;</span>"
                       "<a href=\"#language\" style=\"color:%1; text-decoration:none;\"><b>%3</b></a>")
            .arg(colour, footerText.toHtmlEscaped(), translate(u"common.change_language").toHtmlEscaped()));
    place();
}

bool LayoutCentered::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_centre && event->type() == QEvent::LayoutRequest)
        place();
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
    const QSize centreSize = m_centre->sizeHint().boundedTo(size());
    m_centre->setGeometry(
        QRect(QPoint((width() - centreSize.width()) / 2, (height() - centreSize.height()) / 2), centreSize));
    const QSize footerSize = m_footer->sizeHint();
    m_footer->setGeometry((width() - footerSize.width()) / 2, height() - Theme::footerBottom - footerSize.height(),
        footerSize.width(), footerSize.height());
}
