#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

// Scrolls every scroll area around `control`, the innermost first, until it is in view, as a user
// would before pressing it.
inline void scrollIntoView(QWidget *control)
{
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(control, 0, 0);
    }
}

// Clicks `control` as a pointer does: once it is scrolled into view, the press and release go to
// its window at the control's centre (or at `position` inside it), and whatever the window finds
// there receives them. A control covered by another widget is not reached, as on screen.
inline void clickAt(QWidget *control, std::optional<QPoint> position = {}, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_NE(control, nullptr);
    QWidget *window = control->window();
    ASSERT_NE(window->windowHandle(), nullptr) << "the control's window is not shown";
    // What was just added to a screen is shown and laid out by the event loop before it is drawn,
    // and so before anyone can press it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scrollIntoView(control);
    const QPoint at = control->mapTo(window, position.value_or(control->rect().center()));
    QTest::mouseClick(window->windowHandle(), button, {}, at);
}
