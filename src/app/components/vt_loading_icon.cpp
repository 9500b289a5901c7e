/*
 * Runs a repeating animation only between a show and a hide event, so a hidden icon asks for no
 * repaints. Each tick stores an angle and requests a repaint, and painting turns the glyph by that
 * stored angle.
 */
#include "app/components/vt_loading_icon.h"

#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QPainter>
#include <QVariantAnimation>

VTLoadingIcon::VTLoadingIcon(int size, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("loading"));
}

void VTLoadingIcon::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

void VTLoadingIcon::setSize(int size)
{
    m_size = size;
    setFixedSize(size, size);
    update();
}

bool VTLoadingIcon::isTurning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

void VTLoadingIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // Rotation acts about the origin, so the origin moves to the centre and back again; otherwise
    // the glyph would swing round the top left corner.
    painter.translate(centre);
    painter.rotate(m_angle);
    painter.translate(-centre);
    VTIcon::paintGlyph(painter, rect(), MaterialIcon::sync, m_size, m_colour);
}

void VTLoadingIcon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_turn)
        return;
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(-360.0);
    m_turn->setDuration(Theme::loadingTurnMs);
    // Repeats until deleted. -360 degrees looks the same as 0, so the restart shows no jump.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    m_turn->start();
}

void VTLoadingIcon::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Deleting the animation also stops it. The null pointer lets the next show event build a new
    // one, which starts upright again.
    delete m_turn;
    m_turn = nullptr;
    m_angle = 0;
}
