#include "app/components/focus_trap.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// The traps holding the focus now, the newest last.
QList<FocusTrap *> &shownTraps()
{
    static QList<FocusTrap *> traps;
    return traps;
}

QPointer<QWidget> &lastPressed()
{
    static QPointer<QWidget> control;
    return control;
}

} // namespace

FocusTrap::FocusTrap(QWidget *scope)
    : QObject(scope)
    , m_scope(scope)
{
    scope->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusTrap::onFocusChanged);
}

void FocusTrap::notePress(QWidget *control)
{
    lastPressed() = control;
}

FocusTrap::~FocusTrap()
{
    shownTraps().removeAll(this);
}

bool FocusTrap::holds(const QWidget *widget) const
{
    return widget && (widget == m_scope || m_scope->isAncestorOf(widget));
}

bool FocusTrap::takesFocus(const QWidget *widget) const
{
    return widget != m_scope && holds(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(m_scope)
        && widget->isEnabled();
}

QWidget *FocusTrap::firstControl() const
{
    QWidget *widget = m_scope->nextInFocusChain();
    for (; widget != m_scope; widget = widget->nextInFocusChain()) {
        if (takesFocus(widget))
            return widget;
    }
    return nullptr;
}

bool FocusTrap::moveFocus(bool next)
{
    if (!m_scope->isVisible())
        return false;
    QWidget *from = QApplication::focusWidget();
    if (!holds(from))
        from = m_scope;
    // The focus chain runs through the whole window; the scope's controls are the part that counts.
    QWidget *widget = from;
    do {
        widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
    } while (widget != from && !takesFocus(widget));
    if (takesFocus(widget))
        widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusTrap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scope && event->type() == QEvent::Show) {
        m_returnFocus = opener();
        shownTraps().removeAll(this);
        shownTraps().append(this);
        if (m_initialFocus && takesFocus(m_initialFocus))
            m_initialFocus->setFocus(Qt::OtherFocusReason);
        else if (QWidget *first = firstControl())
            first->setFocus(Qt::OtherFocusReason);
        else
            m_scope->setFocus(Qt::OtherFocusReason);
    } else if (watched == m_scope && event->type() == QEvent::Hide) {
        release();
    }
    return QObject::eventFilter(watched, event);
}

QWidget *FocusTrap::opener() const
{
    QWidget *focused = m_scope->window()->focusWidget();
    if (holds(focused))
        focused = nullptr;
    // A field the user is typing in keeps its place. Otherwise the pressed control wins: a click
    // leaves the focus where it was, so the focus alone would name a control the user never touched.
    if (qobject_cast<QLineEdit *>(focused))
        return focused;
    QWidget *pressed = lastPressed();
    if (pressed && pressed->isVisible() && !holds(pressed) && pressed->window() == m_scope->window())
        return pressed;
    return focused;
}

void FocusTrap::release()
{
    shownTraps().removeAll(this);
    // A scope that is no window of its own would leave the focus to the next control in the chain.
    if (holds(QApplication::focusWidget()) || !QApplication::focusWidget()) {
        if (m_returnFocus && m_returnFocus->isVisible())
            m_returnFocus->setFocus(Qt::OtherFocusReason);
    }
}

void FocusTrap::onFocusChanged(QWidget *old, QWidget *now)
{
    if (shownTraps().isEmpty() || shownTraps().last() != this || !now || holds(now)
        || now->window() != m_scope->window())
        return;
    if (takesFocus(old) || old == m_scope)
        old->setFocus(Qt::OtherFocusReason);
    else if (QWidget *first = firstControl())
        first->setFocus(Qt::OtherFocusReason);
    else
        m_scope->setFocus(Qt::OtherFocusReason);
}
