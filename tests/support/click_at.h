#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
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

// Where a pointer press on `control` lands: once it is scrolled into view, its window at the
// control's centre (or at `position` inside it), and whatever the window finds there receives it.
// A control covered by another widget is not reached, as on screen.
inline QPoint pointAt(QWidget *control, std::optional<QPoint> position)
{
    // What was just added to a screen is shown and laid out by the event loop before it is drawn,
    // and so before anyone can press it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scrollIntoView(control);
    return control->mapTo(control->window(), position.value_or(control->rect().center()));
}

// Clicks `control` as a pointer does.
inline void clickAt(QWidget *control, std::optional<QPoint> position = {}, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_NE(control, nullptr);
    QWindow *window = control->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the control's window is not shown";
    QTest::mouseClick(window, button, {}, pointAt(control, position));
}

// Double-clicks `control` as a person does: a second press `gap` after the first, inside the
// double-click interval, with the first press's work let run meanwhile.
inline void doubleClickAt(QWidget *control, std::chrono::milliseconds gap = std::chrono::milliseconds(150))
{
    ASSERT_NE(control, nullptr);
    QWindow *window = control->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the control's window is not shown";
    const QPoint at = pointAt(control, {});
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    // A click moves the simulated clock past the double-click interval so that clicks stay single.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::qWait(int(gap.count()));
    QTest::mouseClick(window, Qt::LeftButton, {}, at, int(gap.count()));
}
