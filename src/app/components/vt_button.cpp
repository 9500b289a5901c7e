/*
 * Implements a button whose shape is painted here while its label, spinner and icon are child
 * widgets in a row between two spacers. Setters that affect the children store their value and
 * call updateChildren, which derives texts, colours, sizes and visibility from the whole state;
 * setters for background and border only ask for a repaint. The type decides margins, fonts,
 * colours and the painted shape. Loading and disabled are separate states: loading is enforced by
 * filtering events, disabled through Qt's own enabled flag.
 */
#include "app/components/vt_button.h"

#include "app/components/outside_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// More than any button has room for; a longer label from outside costs no more to lay out.
constexpr qsizetype kShownLabelCharacters = 200;

} // namespace

VTButton::VTButton(const QString &label, VTButtonType type, QWidget *parent)
    : VTAbstractButton(parent)
    , m_label(label)
    , m_type(type)
    , m_border(Theme::darkBlue)
    , m_row(new QHBoxLayout(this))
    , m_lead(new QSpacerItem(0, 0))
    , m_text(new QLabel(this))
    , m_spinner(new VTLoadingIcon(0, {}, this))
    , m_icon(new VTIcon(MaterialIcon::check, 0, {}, this))
    , m_trail(new QSpacerItem(0, 0))
{
    m_row->setSpacing(Theme::buttonIconGap);
    m_row->addItem(m_lead);
    m_row->addWidget(m_text);
    m_row->addWidget(m_spinner);
    m_row->addWidget(m_icon);
    m_row->addItem(m_trail);
    // Labels carry names from the daemon (countries, data sources): text, never markup.
    m_text->setTextFormat(Qt::PlainText);
    // Presses on the text must reach the button beneath it.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a label would otherwise take the button-text role and ignore its own colour.
    m_text->setForegroundRole(QPalette::WindowText);
    applyTypeLayout();
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(m_label);
    setText(m_label);
    // Last, because it reads the type, label and alignment set above and touches every child.
    updateChildren();
}

void VTButton::applyTypeLayout()
{
    switch (m_type) {
    case VTButtonType::primary:
        m_row->setContentsMargins(Theme::primaryPaddingH, 0, Theme::primaryPaddingH, 0);
        break;
    case VTButtonType::secondary:
        m_row->setContentsMargins(
            Theme::secondaryPaddingH, Theme::secondaryPaddingV, Theme::secondaryPaddingH, Theme::secondaryPaddingV);
        break;
    case VTButtonType::select:
        m_row->setContentsMargins(Theme::selectPaddingH, 0, Theme::selectPaddingH, 0);
        // Only the select type sets an alignment, replacing one chosen earlier; the other types
        // leave the current one in place.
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
    updateChildren();
}

void VTButton::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    // The base class keeps the full text, while m_text shows a bounded copy of it.
    setText(label);
    updateChildren();
}

void VTButton::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    // A press under way when the work starts does not end in a click.
    setDown(false);
    updateChildren();
}

void VTButton::setButtonDisabled(bool disabled)
{
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    // Disabling also takes the button out of the focus chain, which loading does not.
    setEnabled(!disabled);
    updateChildren();
}

void VTButton::setFullWidth()
{
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
}

void VTButton::setContent(QWidget *content)
{
    // Passing the current content again must stop here, or the delete below would destroy the
    // widget about to be inserted.
    if (content == m_content)
        return;
    // The button owns its content and destroys the old one; null removes it and brings the label
    // back.
    delete m_content;
    m_content = content;
    if (content)
        m_row->insertWidget(m_row->indexOf(m_text), content);
    updateChildren();
}

void VTButton::setTrailingIcon(std::optional<MaterialIcon> icon)
{
    m_trailingIcon = icon;
    updateChildren();
}

void VTButton::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    updateChildren();
}

void VTButton::setTextStyle(const VTTextStyle &style)
{
    m_style = style;
    updateChildren();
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
    // A size in the style wins over the type's default; the icon size follows from the result as
    // well.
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
    // The busy colours come before the style's colour, so a custom colour does not hide the state.
    // A busy secondary button is filled grey by paintEvent, hence the light accent text; link and
    // select have no fill and turn grey themselves. Primary has no busy case and keeps its usual
    // colour.
    const bool busy = isBusy();
    if (m_type == VTButtonType::secondary && busy)
        return QColor(Theme::onAccent);
    if ((m_type == VTButtonType::link || m_type == VTButtonType::select) && busy)
        return QColor(Theme::grey);
    if (m_style.colour)
        return *m_style.colour;
    switch (m_type) {
    case VTButtonType::primary:
        return QColor(Theme::onAccent);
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

void VTButton::updateChildren()
{
    const QColor colour = textColour();
    m_text->setVisible(!m_content);
    m_text->setText(boundedOutsideText(m_label, kShownLabelCharacters));
    m_text->setFont(textFont());
    QPalette palette = m_text->palette();
    // Disabling the button disables the label too, which then draws from the disabled colour
    // group; that group gets the same colour so that textColour alone decides.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    m_text->setPalette(palette);

    const bool showsIcon = !m_content && (m_type == VTButtonType::primary || m_type == VTButtonType::secondary);
    // The icon scales with the text: size 16 at a scale of 1.5 would give 24. Spinner and icon
    // share the size, so one can replace the other without moving the label.
    const int iconSize = qRound(textSize() * Theme::buttonIconScale);
    m_spinner->setSize(iconSize);
    m_spinner->setColour(colour);
    m_spinner->setVisible(showsIcon && m_loading);
    if (m_trailingIcon)
        m_icon->setIcon(*m_trailingIcon);
    m_icon->setSize(iconSize);
    m_icon->setColour(colour);
    // The icon gives way to the spinner while loading. Both stay hidden for link and select
    // buttons and beside custom content.
    m_icon->setVisible(showsIcon && !m_loading && m_trailingIcon.has_value());

    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    const auto stretch = [](bool stretches) { return stretches ? QSizePolicy::Expanding : QSizePolicy::Fixed; };
    // The spacers do the aligning: left fixes the leading one at zero width and lets the trailing
    // one grow, right does the reverse, and otherwise both grow and centre the row.
    m_lead->changeSize(0, 0, stretch(horizontal != Qt::AlignLeft), QSizePolicy::Minimum);
    m_trail->changeSize(0, 0, stretch(horizontal != Qt::AlignRight), QSizePolicy::Minimum);
    // A layout does not notice changeSize on its spacers; without this it would keep the old
    // arrangement.
    m_row->invalidate();
    updateGeometry();
    update();
}

bool VTButton::event(QEvent *event)
{
    // The second press of a double click is no press of its own: a double click on "Connect" connects
    // once instead of connecting and then cancelling.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    // A loading button stays in the focus chain but takes no press from the mouse, the keys or a shortcut.
    if (m_loading) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Only the keys that press a button are swallowed. Others, such as Tab, go on to the
            // base class, so the focus can still move away.
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select)
                return true;
            break;
        }
        default:
            break;
        }
    }
    return VTAbstractButton::event(event);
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
    // A link has no shape, hover or pressed look; its text is drawn by the child label, leaving
    // only the focus ring.
    if (m_type == VTButtonType::link) {
        paintFocus(painter, rect(), Theme::focusRingSmallRadius);
        return;
    }
    const bool busy = isBusy();
    QRectF box = rect();
    QPainterPath shape;
    if (m_type == VTButtonType::select) {
        // A pen is centred on its path, so the outline is drawn half its width inside: a border of
        // 2 moves each side in by 1 and is not clipped at the widget's edge.
        const qreal half = Theme::selectBorder / 2.0;
        box.adjust(half, half, -half, -half);
        shape.addRoundedRect(box, Theme::selectRadius, Theme::selectRadius);
        painter.setPen(QPen(QColor(Theme::grey), Theme::selectBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    } else {
        // A radius as large as the height clamps to half of it: fully rounded ends.
        const qreal radius = qMin(qreal(height()), box.height() / 2);
        // Only the idle secondary look strokes a border, so only it needs the inset; filled shapes
        // use the full rectangle.
        if (m_type == VTButtonType::secondary && !busy) {
            const qreal half = m_borderWidth / 2.0;
            box.adjust(half, half, -half, -half);
        }
        shape.addRoundedRect(box, radius, radius);
        // Busy is tested before the type, so primary and secondary buttons share one grey fill.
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
    // The hover and pressed tints reuse the shape, so they keep its rounded corners, and they add
    // up when both apply. Children are painted after their parent, so the label stays untinted.
    if (m_hovered && !busy) {
        const QColor overlay = m_type == VTButtonType::primary
            ? Theme::withAlpha(Theme::onAccent, Theme::buttonHoverOnAccentOpacity)
            : Theme::withAlpha(Theme::darkBlue, Theme::buttonHoverOpacity);
        painter.fillPath(shape, overlay);
    }
    if (isDown() && !busy)
        painter.fillPath(shape, Theme::withAlpha(Theme::shade, Theme::pressedOpacity));
    // The ring follows the whole widget rather than the inset box, so it does not shift with the
    // border width.
    paintFocus(painter, rect(), m_type == VTButtonType::select ? Theme::selectRadius : height() / 2.0);
}
