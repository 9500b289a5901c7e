#include "app/components/vt_checkbox.h"

#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QPainter>
#include <QScopedValueRollback>

VTCheckbox::VTCheckbox(bool value, QWidget *parent)
    : VTAbstractButton(parent)
{
    setCheckable(true);
    setChecked(value);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // The user flips the box by a click, by the keyboard or through a screen reader's toggle, which
    // flips it without a click: every flip is the user's except the screen's own.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!m_takingValue)
            emit valueChanged(checked);
    });
}

void VTCheckbox::setValue(bool value)
{
    const QScopedValueRollback taking(m_takingValue, true);
    setChecked(value);
}

QSize VTCheckbox::sizeHint() const
{
    const int side = Theme::checkboxSize + 2 * Theme::checkboxMargin;
    return {side + Theme::checkboxLabelRoom, side};
}

void VTCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(Theme::checkboxMargin, Theme::checkboxMargin, Theme::checkboxSize, Theme::checkboxSize);
    const QColor edge = isEnabled() ? QColor(Theme::darkBlue) : QColor(Theme::grey);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? QColor(Theme::gradientStart) : QColor(Theme::grey));
        painter.drawRoundedRect(box, Theme::checkboxRadius, Theme::checkboxRadius);
        VTIcon::paintGlyph(painter, box, MaterialIcon::check, Theme::checkboxSize - 2, QColor(Theme::onAccent));
    } else {
        const qreal half = Theme::checkboxBorder / 2.0;
        painter.setPen(QPen(edge, Theme::checkboxBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), Theme::checkboxRadius, Theme::checkboxRadius);
    }
    // Around the box rather than the whole control, so that the ring keeps clear of a label beside it.
    const qreal ring = Theme::checkboxRingOffset;
    paintFocus(painter, box.adjusted(-ring, -ring, ring, ring), Theme::checkboxRadius + ring);
}
