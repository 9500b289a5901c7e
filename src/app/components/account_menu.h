#pragma once

#include "app/components/vt_topbar.h"

#include <QWidget>

// The account menu: a rounded list of choices hung from an anchor point by its top right corner.
// It lies over the whole window so that a click anywhere else closes it.
class AccountMenu : public QWidget {
    Q_OBJECT
public:
    AccountMenu(QPoint anchor, QWidget *window);

    QWidget *panel() const { return m_panel; }

signals:
    void chosen(VTTopbarItem item);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_panel;
};
