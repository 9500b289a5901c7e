#pragma once

#include "app/components/nav_item.h"

#include <QWidget>

class NavItemButton;
class QVBoxLayout;

// The narrow bar of mode entries on the left of the main view. It only reports taps; which
// entry is selected is the screen's decision.
class VTSidebar : public QWidget {
    Q_OBJECT
public:
    explicit VTSidebar(QWidget *parent = nullptr);

    // The entries are kept while their labels stay the same, so that a refresh never leaves the
    // bar without visible entries between two event-loop passes.
    void setItems(const QList<NavItem> &items, const NavItem &selected);
    // Gives the keyboard focus to the selected entry.
    void focusSelected();

signals:
    void tapped(const NavItem &item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild(const QList<NavItem> &items);

    QVBoxLayout *m_list;
    QList<NavItemButton *> m_buttons;
};
