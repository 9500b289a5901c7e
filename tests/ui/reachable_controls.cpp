/*
 * Finds out by hit testing whether a user could press what is drawn. The top layer, which is a
 * dialog, the account menu or the window itself, is chosen first; its enabled controls are then
 * scrolled into view, mapped to window coordinates and looked up with childAt. Problems are added
 * as non-fatal failures, so one run can report several of them. Scroll bar values are recorded
 * before the walk and put back after it.
 */
#include "ui/reachable_controls.h"

#include "app/components/account_menu.h"
#include "app/components/vt_modal.h"
#include "app/utils/message_bar.h"
#include "support/click_at.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <utility>

namespace {

bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        // An editable list's own field is part of the list.
        return !qobject_cast<const QComboBox *>(widget->parentWidget());
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget);
}

// What takes input now: the newest dialog or menu drawn over the window, or the window itself.
QWidget *topLayer(QWidget *window)
{
    // Qt lists children from back to front, so the reversed walk meets the topmost layer first.
    // Hidden dialogs are passed over, and only direct children of the window are looked at.
    const QObjectList children = window->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto *widget = qobject_cast<QWidget *>(*it);
        if (widget && widget->isVisible() && (qobject_cast<VTModal *>(widget) || qobject_cast<AccountMenu *>(widget)))
            return widget;
    }
    return window;
}

// The search starts at the widget itself, and a null widget gives null, so the result of a hit
// test that found nothing can be passed in.
template <typename W> W *ancestorOf(QWidget *widget)
{
    for (QWidget *up = widget; up; up = up->parentWidget()) {
        if (auto *found = qobject_cast<W *>(up))
            return found;
    }
    return nullptr;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    const QString name = widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className())
        + (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

QString spokenName(QWidget *control)
{
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
    return spoken ? spoken->text(QAccessible::Name).trimmed() : QString();
}

} // namespace

void expectControlsReachable(QWidget *window, const QString &state)
{
    // Scrolling to each control must leave the picture as it was.
    QList<std::pair<QScrollBar *, int>> scrolled;
    for (QScrollBar *bar : window->findChildren<QScrollBar *>())
        scrolled.append({bar, bar->value()});

    QWidget *layer = topLayer(window);
    for (QWidget *control : layer->findChildren<QWidget *>()) {
        if (!isControl(control) || !control->isVisibleTo(window) || !control->isEnabled())
            continue;
        EXPECT_FALSE(spokenName(control).isEmpty())
            << state.toStdString() << ": " << describe(control).toStdString() << " has no accessible name";
        scrollIntoView(control);
        // The hit test takes window coordinates. A control of 220 × 44 has its own centre at (109,
        // 21), which mapTo shifts by the control's place in the window.
        const QPoint centre = control->mapTo(window, control->rect().center());
        QWidget *hit = window->childAt(centre);
        // A message across the bottom covers what lies beneath only until it hides.
        const bool reached = hit == control || control->isAncestorOf(hit) || ancestorOf<MessageBar>(hit);
        if (!reached) {
            ADD_FAILURE() << state.toStdString() << ": " << describe(control).toStdString() << " at (" << centre.x()
                          << ", " << centre.y() << ") is covered by " << describe(hit).toStdString();
        }
    }
    for (const auto &[bar, value] : scrolled)
        bar->setValue(value);
}
