/*
 * Wraps a control in a button and fades a shade in and out as the pointer enters and leaves. Both
 * events start the same animation, whose steps store the shade and ask for a repaint, so painting
 * only reads the stored value. The spoken name is read from the content once, at construction.
 */
#include "app/components/hover_container.h"

#include "app/components/vt_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// What a screen reader says for the row: the content's own name, else the texts it shows.
QString spokenName(const QWidget *content)
{
    if (!content->accessibleName().isEmpty())
        return content->accessibleName();
    QStringList texts;
    if (const auto *label = qobject_cast<const QLabel *>(content))
        texts << label->text();
    // The search covers only descendants, so content that is itself a label is handled above.
    for (const QLabel *label : content->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace

HoverContainer::HoverContainer(QWidget *content, QWidget *parent)
    : VTAbstractButton(parent)
    , m_fade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(spokenName(content));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setAttribute(Qt::WA_Hover);
    m_fade->setDuration(Theme::hoverFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shade = value.toReal();
        update();
    });
}

void HoverContainer::fadeTo(qreal opacity)
{
    m_fade->stop();
    // Starts from the shade reached so far, so a pointer that leaves halfway through the fade
    // causes no jump.
    m_fade->setStartValue(m_shade);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void HoverContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A parent paints before its children, so the shade lies behind the content.
    if (m_shade > 0)
        painter.fillRect(rect(), Theme::withAlpha(Theme::shade, m_shade));
    paintFocus(painter, rect(), Theme::focusRingRadius);
}

void HoverContainer::enterEvent(QEnterEvent *event)
{
    VTAbstractButton::enterEvent(event);
    m_hovered = true;
    fadeTo(Theme::hoverOpacity);
}

void HoverContainer::leaveEvent(QEvent *event)
{
    VTAbstractButton::leaveEvent(event);
    m_hovered = false;
    fadeTo(0);
}
