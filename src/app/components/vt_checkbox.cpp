#include "app/components/vt_checkbox.h"

#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QPainter>

VTCheckbox::VTCheckbox(bool value, QWidget *parent)
    : VTAbstractButton(parent)
{
    setCheckable(true);
    setChecked(value);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // A user's click flips the box; only then is the screen told.
    connect(this, &QAbstractButton::clicked, this, &VTCheckbox::valueChanged);
}

void VTCheckbox::setValue(bool value)
{
    setChecked(value);
}

QSize VTCheckbox::sizeHint() const
{
    return {Theme::checkboxSize + 12, Theme::checkboxSize + 12};
}

void VTCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(0, 0, Theme::checkboxSize, Theme::checkboxSize).translated(6, 6);
    const QColor edge = isEnabled() ? QColor(Theme::darkBlue) : QColor(Theme::grey);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? QColor(Theme::gradientStart) : QColor(Theme::grey));
        painter.drawRoundedRect(box, 2, 2);
        VTIcon::paintGlyph(painter, box, MaterialIcon::check, Theme::checkboxSize - 2, Qt::white);
    } else {
        painter.setPen(QPen(edge, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    paintFocus(painter, rect(), 4);
}
