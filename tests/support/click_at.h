#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

// Clicks `control` as a pointer does: the press and release go to its window at the control's
// centre (or at `position` inside it), and whatever the window finds there receives them. A control
// covered by another widget is not reached, as it would not be on screen.
inline void clickAt(QWidget *control, std::optional<QPoint> position = {}, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_NE(control, nullptr);
    QWidget *window = control->window();
    ASSERT_NE(window->windowHandle(), nullptr) << "the control's window is not shown";
    const QPoint at = control->mapTo(window, position.value_or(control->rect().center()));
    QTest::mouseClick(window->windowHandle(), button, {}, at);
}
