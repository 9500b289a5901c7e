/*
 * Replaces the combo box's own painting with a flat white box, the current text and an arrow
 * glyph, and gives it a plain list view as its popup. The placeholder doubles as the store for a
 * choice that is not among the items, and both the painting and the size hint read it.
 */
#include "app/components/vt_dropdown.h"

#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>

VTDropdown::VTDropdown(const QStringList &items, const QString &accessibleName, QWidget *parent)
    : QComboBox(parent)
{
    setFont(VTFonts::text(Theme::dropdownTextSize));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
    // A plain list under the box rather than a menu laid over it, so its height can be capped.
    auto *list = new QListView(this);
    list->setFont(font());
    list->setStyleSheet(QStringLiteral("QListView { background: %1; color: %2; }")
                            .arg(QColor(Theme::surface).name(), QColor(Theme::plainText).name()));
    setView(list);
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    addItems(items);
    // As many rows as the list's own rows fit in its height, within its frame.
    const int rowHeight = std::max(1, list->sizeHintForRow(0));
    const int frame = 2 * list->frameWidth();
    // With a limit of 150, a frame of 2 in all and rows of 20, (150 - 2) / 20 gives 7 whole rows.
    setMaxVisibleItems(std::max(1, (Theme::dropdownListMaxHeight - frame) / rowHeight));
}

void VTDropdown::setCurrentChoice(const QString &text)
{
    // For a text that is not an item findText gives -1, which clears the selection, and paintEvent
    // then draws the placeholder set here.
    setPlaceholderText(text);
    setCurrentIndex(findText(text));
}

QSize VTDropdown::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(placeholderText());
    for (int index = 0; index < count(); ++index)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(index)));
    // The arrow's column has space on both sides of the glyph. paintEvent works out the same
    // width, so the two must change together.
    const int arrow = Theme::dropdownArrowSize + 2 * Theme::dropdownArrowSpace;
    return {Theme::dropdownArrowSpace + widest + arrow, std::max(metrics.height(), arrow)};
}

void VTDropdown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), QColor(Theme::surface));
    const int arrow = Theme::dropdownArrowSize + 2 * Theme::dropdownArrowSpace;
    const QRect textBox = rect().adjusted(Theme::dropdownArrowSpace, 0, -arrow, 0);
    painter.setPen(QColor(Theme::plainText));
    painter.setFont(font());
    painter.drawText(
        textBox, Qt::AlignVCenter | Qt::AlignLeft, currentIndex() >= 0 ? currentText() : placeholderText());
    VTIcon::paintGlyph(painter, QRectF(width() - arrow, 0, arrow, height()), MaterialIcon::arrowDropDown,
        Theme::dropdownArrowSize, QColor(Theme::plainText));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(Theme::accentBlue), 1));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
        // reduced to keep it visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
