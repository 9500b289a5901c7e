#pragma once

#include "app/components/nav_item.h"
#include "app/components/vt_topbar.h"
#include "app/providers/app_route.h"

#include <QWidget>

class VTSidebar;
class QVBoxLayout;

// The view once signed in: the top bar with the account menu, the side bar of modes with their
// badges, and the screen of the current mode. It follows the user, the route activity, the
// current screen and the language.
class MainView : public QWidget {
    Q_OBJECT
public:
    explicit MainView(QWidget *parent = nullptr);

    VTTopbar *topbar() const { return m_topbar; }
    VTSidebar *sidebar() const { return m_sidebar; }
    // The screen of the current mode.
    QWidget *content() const { return m_content; }

    // Brings every part up to date with the current state and language.
    void refresh();

signals:
    // The user chose to sign out; the object that owns the screens does it.
    void signOutChosen();

private:
    void choose(VTTopbarItem item);
    void tap(const NavItem &item);
    QList<NavItem> navItems() const;

    VTTopbar *m_topbar;
    VTSidebar *m_sidebar;
    QVBoxLayout *m_contentArea;
    QWidget *m_content = nullptr;
    AppRoute m_contentRoute = AppRoute::loading;
    QString m_selectedLabel;
};
