/*
 * Breaks a row of items into lines and stacks the lines downwards. Measuring and placing go
 * through the same function, so the height reported for a width is the height the items then take
 * at it. Items that are empty, such as hidden widgets, use neither room nor a gap. The layout owns
 * its items until one is taken out.
 */
#include "app/components/flow_row.h"

#include <QWidget>

#include <algorithm>

namespace {

struct Placed {
    QLayoutItem *item;
    QSize size;
    bool right;
};

} // namespace

FlowRow::FlowRow(QWidget *parent, int horizontalGap, int verticalGap)
    : QLayout(parent)
    , m_horizontalGap(horizontalGap)
    , m_verticalGap(verticalGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    qDeleteAll(m_items);
}

void FlowRow::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Keeps the right part starting at the same item: if it starts at 3 and item 1 is taken, it
    // now starts at 2. The unset value of -1 is below any valid index and stays as it is.
    if (m_rightFrom > index)
        --m_rightFrom;
    return m_items.takeAt(index);
}

int FlowRow::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The largest single item is enough, because in a narrow row each item can have a line to itself.
QSize FlowRow::minimumSize() const
{
    QSize widest;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            widest = widest.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return widest + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Asks for the room of one unbroken line: items 50 and 30 wide with a gap of 10 ask for 90.
QSize FlowRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_horizontalGap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QList<Placed>> lines(1);
    int lineWidth = 0;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        QLayoutItem *item = m_items[index];
        if (item->isEmpty())
            continue;
        // An item wider than the row is narrowed to fit, and its height is then asked for at that
        // width.
        const int width = std::min(item->sizeHint().width(), area.width());
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        // The first item of a line never wraps, so no blank line appears. In a width of 100 with
        // gaps of 10, items of 40, 40 and 30 break before the third, as 90 + 10 + 30 is over 100.
        if (!lines.last().isEmpty() && lineWidth + m_horizontalGap + width > area.width()) {
            lines.append(QList<Placed>());
            lineWidth = 0;
        }
        lineWidth += (lines.last().isEmpty() ? 0 : m_horizontalGap) + width;
        // The index counts empty items too, which matches how the start of the right part was
        // recorded.
        lines.last().append({item, QSize(width, height), m_rightFrom >= 0 && index >= m_rightFrom});
    }

    int top = area.top();
    for (const QList<Placed> &line : lines) {
        if (line.isEmpty())
            continue;
        int lineHeight = 0;
        int rightWidth = 0;
        for (const Placed &placed : line) {
            lineHeight = std::max(lineHeight, placed.size.height());
            if (placed.right)
                rightWidth += (rightWidth > 0 ? m_horizontalGap : 0) + placed.size.width();
        }
        if (place) {
            int left = area.left();
            bool rightReached = false;
            for (const Placed &placed : line) {
                if (placed.right && !rightReached) {
                    // QRect's right edge is its last pixel, hence the 1: in a width of 200
                    // starting at 0, a right part of 50 begins at 150. The maximum keeps it from
                    // sliding back over the items before it.
                    left = std::max(left, area.right() + 1 - rightWidth);
                    rightReached = true;
                }
                const int y = top + (lineHeight - placed.size.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(left, y), placed.size));
                left += placed.size.width() + m_horizontalGap;
            }
        }
        top += lineHeight + m_verticalGap;
    }
    // Each line added a gap below itself, so the last one comes off: two lines of 20 with a gap of
    // 5 take 45.
    const int used = top == area.top() ? 0 : top - m_verticalGap - area.top();
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}
