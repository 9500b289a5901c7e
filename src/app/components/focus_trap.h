#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Holds the keyboard focus inside a widget drawn over the rest of its window (a dialog, a menu)
// while it is shown: moves cycle through its own controls, focus given to anything else of the
// window comes back, and when it hides the focus returns to the control the user pressed to open it
// (or to where the focus was, when it opened by itself). Of several shown at once, the newest holds
// the focus.
class FocusTrap : public QObject {
    Q_OBJECT
public:
    explicit FocusTrap(QWidget *scope);
    ~FocusTrap() override;

    // Moves the focus to the scope's next (or previous) control, round the end; false when the
    // scope is hidden.
    bool moveFocus(bool next);
    // The scope's first control that takes the focus by keyboard; null when it has none.
    QWidget *firstControl() const;
    // The control that has the focus when the scope shows, instead of its first one.
    void setInitialFocus(QWidget *control) { m_initialFocus = control; }

    // Notes the control the user has just pressed, which may be about to open a scope.
    static void notePress(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holds(const QWidget *widget) const;
    bool takesFocus(const QWidget *widget) const;
    void onFocusChanged(QWidget *old, QWidget *now);
    void release();
    QWidget *opener() const;

    QWidget *m_scope;
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_initialFocus;
};
