#include "app/components/vt_button.h"

#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

VTButton::VTButton(const QString &label, VTButtonType type, QWidget *parent)
    : VTAbstractButton(parent)
    , m_label(label)
    , m_type(type)
    , m_border(Theme::darkBlue)
    , m_row(new QHBoxLayout(this))
{
    m_row->setSpacing(Theme::buttonIconGap);
    applyTypeLayout();
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    rebuild();
}

void VTButton::applyTypeLayout()
{
    switch (m_type) {
    case VTButtonType::primary:
        m_row->setContentsMargins(16, 0, 16, 0);
        break;
    case VTButtonType::secondary:
        m_row->setContentsMargins(
            Theme::secondaryPaddingH, Theme::secondaryPaddingV, Theme::secondaryPaddingH, Theme::secondaryPaddingV);
        break;
    case VTButtonType::select:
        m_row->setContentsMargins(12, 0, 12, 0);
        m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
        break;
    case VTButtonType::link:
        m_row->setContentsMargins(0, 0, 0, 0);
        break;
    }
}

void VTButton::setType(VTButtonType type)
{
    if (m_type == type)
        return;
    m_type = type;
    applyTypeLayout();
    rebuild();
}

void VTButton::setLabel(const QString &label)
{
    m_label = label;
    rebuild();
}

void VTButton::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    rebuild();
}

void VTButton::setButtonDisabled(bool disabled)
{
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    rebuild();
}

void VTButton::setFullWidth()
{
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
}

void VTButton::setContent(QWidget *content)
{
    m_content = content;
    rebuild();
}

void VTButton::setTrailingIcon(std::optional<MaterialIcon> icon)
{
    m_trailingIcon = icon;
    rebuild();
}

void VTButton::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    rebuild();
}

void VTButton::setTextStyle(const VTTextStyle &style)
{
    m_style = style;
    rebuild();
}

void VTButton::setBackgroundColour(QColor colour)
{
    m_background = colour;
    update();
}

void VTButton::setBorder(QColor colour, qreal width)
{
    m_border = colour;
    m_borderWidth = width;
    update();
}

int VTButton::textSize() const
{
    if (m_style.size)
        return *m_style.size;
    switch (m_type) {
    case VTButtonType::select:
        return Theme::selectTextSize;
    case VTButtonType::link:
        return Theme::linkTextSize;
    default:
        return Theme::buttonTextSize;
    }
}

QColor VTButton::textColour() const
{
    const bool busy = isBusy();
    if (m_type == VTButtonType::secondary && busy)
        return Qt::white;
    if ((m_type == VTButtonType::link || m_type == VTButtonType::select) && busy)
        return QColor(Theme::grey);
    if (m_style.colour)
        return *m_style.colour;
    switch (m_type) {
    case VTButtonType::primary:
        return Qt::white;
    case VTButtonType::link:
        return QColor(Theme::accentBlue);
    default:
        return QColor(Theme::darkBlue);
    }
}

QFont VTButton::textFont() const
{
    const QFont::Weight base = m_type == VTButtonType::select ? QFont::DemiBold : QFont::Bold;
    QFont font = VTFonts::text(textSize(), m_style.weight.value_or(base));
    font.setUnderline(m_type == VTButtonType::link);
    return font;
}

void VTButton::rebuild()
{
    setEnabled(!isBusy());
    setAccessibleName(m_label);
    setText(m_label);
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && widget != m_content)
            delete widget;
        delete item;
    }
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    if (horizontal != Qt::AlignLeft)
        m_row->addStretch();
    if (m_content) {
        m_row->addWidget(m_content);
    } else {
        auto *text = new QLabel(m_label, this);
        text->setFont(textFont());
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would otherwise take the button-text role and ignore its own colour.
        text->setForegroundRole(QPalette::WindowText);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, textColour());
        palette.setColor(QPalette::Disabled, QPalette::WindowText, textColour());
        text->setPalette(palette);
        m_row->addWidget(text);
        const bool showsIcon = m_type == VTButtonType::primary || m_type == VTButtonType::secondary;
        if (showsIcon && (m_loading || m_trailingIcon)) {
            const int iconSize = qRound(textSize() * 1.2);
            if (m_loading)
                m_row->addWidget(new VTLoadingIcon(iconSize, textColour(), this));
            else
                m_row->addWidget(new VTIcon(*m_trailingIcon, iconSize, textColour(), this));
        }
    }
    if (horizontal != Qt::AlignRight)
        m_row->addStretch();
    updateGeometry();
    update();
}

void VTButton::enterEvent(QEnterEvent *event)
{
    VTAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void VTButton::leaveEvent(QEvent *event)
{
    VTAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void VTButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_type == VTButtonType::link) {
        paintFocus(painter, rect(), Theme::focusRingRadius / 2);
        return;
    }
    const bool busy = isBusy();
    QRectF box = rect();
    QPainterPath shape;
    if (m_type == VTButtonType::select) {
        const qreal half = Theme::selectBorder / 2.0;
        box.adjust(half, half, -half, -half);
        shape.addRoundedRect(box, Theme::selectRadius, Theme::selectRadius);
        painter.setPen(QPen(QColor(Theme::grey), Theme::selectBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    } else {
        // A radius as large as the height clamps to half of it: fully rounded ends.
        const qreal radius = qMin(qreal(height()), box.height() / 2);
        if (m_type == VTButtonType::secondary && !busy) {
            const qreal half = m_borderWidth / 2.0;
            box.adjust(half, half, -half, -half);
        }
        shape.addRoundedRect(box, radius, radius);
        if (busy) {
            painter.fillPath(shape, QColor(Theme::grey));
        } else if (m_type == VTButtonType::primary) {
            QLinearGradient gradient(box.topLeft(), box.topRight());
            gradient.setColorAt(0, QColor(Theme::gradientStart));
            gradient.setColorAt(1, QColor(Theme::gradientEnd));
            painter.fillPath(shape, gradient);
        } else {
            painter.fillPath(shape, m_background);
            painter.setPen(QPen(m_border, m_borderWidth));
            painter.drawPath(shape);
        }
    }
    if (m_hovered && !busy) {
        const QColor overlay = m_type == VTButtonType::primary ? Theme::withAlpha(0xFFFFFF, 0.12)
                                                               : Theme::withAlpha(Theme::darkBlue, 0.06);
        painter.fillPath(shape, overlay);
    }
    if (isDown() && !busy)
        painter.fillPath(shape, Theme::withAlpha(0x000000, 0.08));
    paintFocus(painter, rect(), m_type == VTButtonType::select ? Theme::selectRadius : height() / 2.0);
}
