/*
 * Draws a side bar entry as a centred stack of icon and label, in one colour that depends on the
 * selection. The widget keeps a copy of its entry, and each paint tints the icon afresh from the
 * image path, so a change of selection needs no second image.
 */
#include "app/components/nav_item_button.h"

#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

#include <QPainter>

namespace {

QPixmap tinted(const QString &path, int size, QColor colour, qreal ratio)
{
    QPixmap source(path);
    // The pixmap is allocated in device pixels but painted in logical ones: size 24 at ratio 2
    // gives 48 by 48 pixels, while the painter still works in 0 to 24.
    QPixmap result(QSize(size, size) * ratio);
    result.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, and the tint below depends on a clear background.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, size, size), source);
    // SourceIn keeps the alpha already painted and replaces the colour, so the fill lands only on
    // the icon's shape, soft edges included.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(0, 0, size, size), colour);
    return result;
}

} // namespace

NavItemButton::NavItemButton(const NavItem &item, bool selected, QWidget *parent)
    : VTAbstractButton(parent)
    , m_item(item)
    , m_selected(selected)
{
    setText(item.label);
    setAccessibleName(item.label);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void NavItemButton::setItem(const NavItem &item, bool selected)
{
    if (item.iconPath == m_item.iconPath && item.badge == m_item.badge && selected == m_selected) {
        // The route is not drawn, so it is taken over without a repaint.
        m_item.route = item.route;
        return;
    }
    m_item = item;
    m_selected = selected;
    update();
}

QSize NavItemButton::sizeHint() const
{
    return {Theme::navItemWidth, Theme::navItemHeight};
}

void NavItemButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(m_selected ? Theme::accentBlue : Theme::grey);
    if (m_selected)
        painter.fillRect(
            QRect(0, (height() - Theme::navBarHeight) / 2, Theme::navBarWidth, Theme::navBarHeight), colour);

    const QFont font = VTFonts::text(Theme::navLabelSize, QFont::Bold);
    const int textHeight = QFontMetrics(font).height();
    // Icon, gap and label are centred as one block: height 60 with icon 24, gap 4 and text 16 puts
    // the top at 8.
    const int top = (height() - Theme::navIconSize - Theme::navIconGap - textHeight) / 2;
    const QRect icon((width() - Theme::navIconSize) / 2, top, Theme::navIconSize, Theme::navIconSize);
    painter.drawPixmap(icon, tinted(m_item.iconPath, Theme::navIconSize, colour, devicePixelRatioF()));
    if (m_item.badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Theme::activeDot));
        // QRect's right and bottom lie one short of the true edge; adding 1 sets the badge flush
        // in the icon's lower right corner.
        painter.drawEllipse(QRectF(icon.right() + 1 - Theme::navBadgeSize, icon.bottom() + 1 - Theme::navBadgeSize,
            Theme::navBadgeSize, Theme::navBadgeSize));
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(
        QRect(0, icon.bottom() + 1 + Theme::navIconGap, width(), textHeight), Qt::AlignHCenter, m_item.label);
    paintFocus(painter, rect(), Theme::focusRingRadius);
}
