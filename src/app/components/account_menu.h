#pragma once

#include "app/components/vt_topbar.h"

#include <QWidget>

class FocusTrap;

// The account menu: a rounded list of choices hung from an anchor point by its top right corner.
// It lies over the whole window so that a click anywhere else closes it. By keyboard the arrows
// and Tab walk its choices, Enter or Space picks one and Escape closes it. It stays hung at the same
// distance from the window's right edge when the window changes size.
class AccountMenu : public QWidget {
    Q_OBJECT
public:
    AccountMenu(QPoint anchor, QWidget *window);

    QWidget *panel() const { return m_panel; }

signals:
    void chosen(VTTopbarItem item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_panel;
    FocusTrap *m_focusTrap;
    int m_anchorFromRight;
};
