#pragma once

#include "app/components/nav_item.h"

#include "app/components/vt_abstract_button.h"

// One entry of the side bar: tinted icon, label, selection bar and badge.
class NavItemButton : public VTAbstractButton {
    Q_OBJECT
public:
    NavItemButton(const NavItem &item, bool selected, QWidget *parent = nullptr);

    const NavItem &item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    bool hasBadge() const { return m_item.badge; }
    // Repaints only when the look changes.
    void setItem(const NavItem &item, bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NavItem m_item;
    bool m_selected;
};
