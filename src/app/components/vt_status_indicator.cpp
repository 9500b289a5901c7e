/*
 * Switches between a child icon that draws itself and a dot painted here, both of the same size.
 */
#include "app/components/vt_status_indicator.h"

#include "app/components/vt_loading_icon.h"
#include "app/components/vt_theme.h"

#include <QPainter>

VTStatusIndicator::VTStatusIndicator(int size, VTStatusIndicatorState state, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_state(state)
    , m_loading(new VTLoadingIcon(size, QColor(Theme::darkBlue), this))
{
    setFixedSize(size, size);
    // Called even though the state is already stored, to set the icon's visibility and the
    // accessible name.
    setState(state);
}

void VTStatusIndicator::setState(VTStatusIndicatorState state)
{
    m_state = state;
    // Hiding the icon also ends its animation.
    m_loading->setVisible(state == VTStatusIndicatorState::loading);
    // Indexed by the enum's value, so the order must match the enum and a new state needs a name
    // here.
    static const char *const names[] = {"active", "inactive", "loading"};
    setAccessibleName(QLatin1String(names[int(state)]));
    update();
}

void VTStatusIndicator::paintEvent(QPaintEvent *)
{
    if (m_state == VTStatusIndicatorState::loading)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(m_state == VTStatusIndicatorState::active ? Theme::activeDot : Theme::inactiveDot));
    painter.drawEllipse(QRectF(0, 0, m_size, m_size));
}
