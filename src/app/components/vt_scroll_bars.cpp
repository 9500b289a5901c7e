/*
 * Fills one style sheet template for each orientation, swapping the words for width and height so
 * that both bars share the same rules.
 */
#include "app/components/vt_scroll_bars.h"

#include "app/components/vt_theme.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QScrollBar>

namespace {

// `thickness` names the side across the bar and `length` the side along it: width and height for a
// vertical bar.
QString sheet(QStringView orientation, QStringView thickness, QStringView length)
{
    // Each arg() call fills the lowest markers still left, so the calls must stay in the order of
    // the numbers. The radius is half of what the insets leave: (10 - 2 * 2) / 2 = 3, which rounds
    // the ends of a 6 pixel wide handle fully. Giving the line buttons a length of 0 removes them.
    return QStringLiteral("QScrollBar:%1 { background: %2; border: none; margin: 0; %3: %4px; }"
                          "QScrollBar::handle:%1 { background: %5; border-radius: %6px; margin: %7px; min-%8: %9px; }"
                          "QScrollBar::handle:%1:hover, QScrollBar::handle:%1:pressed { background: %10; }"
                          "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { border: none; background: none; "
                          "%8: 0; }"
                          "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }")
        .arg(orientation, QColor(Theme::scrollTrack).name(), thickness)
        .arg(Theme::scrollBarThickness)
        .arg(QColor(Theme::scrollHandle).name())
        .arg((Theme::scrollBarThickness - 2 * Theme::scrollHandleInset) / 2)
        .arg(Theme::scrollHandleInset)
        .arg(length)
        .arg(Theme::scrollHandleMinLength)
        .arg(QColor(Theme::scrollHandleActive).name());
}

} // namespace

void styleScrollBars(QAbstractScrollArea *area)
{
    area->verticalScrollBar()->setStyleSheet(sheet(u"vertical", u"width", u"height"));
    area->horizontalScrollBar()->setStyleSheet(sheet(u"horizontal", u"height", u"width"));
}
