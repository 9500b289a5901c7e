#pragma once

#include "app/components/nav_item.h"

#include <QWidget>

class QVBoxLayout;

// The narrow bar of mode entries on the left of the main view. It only reports taps; which
// entry is selected is the screen's decision.
class VTSidebar : public QWidget {
    Q_OBJECT
public:
    explicit VTSidebar(QWidget *parent = nullptr);

    void setItems(const QList<NavItem> &items, const NavItem &selected);

signals:
    void tapped(const NavItem &item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_list;
};
