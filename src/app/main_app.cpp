#include "app/main_app.h"

#include "app/application.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_topbar.h"
#include "app/providers/app_router_provider.h"
#include "app/providers/global_provider.h"
#include "app/screens/auth/auth_screen.h"
#include "app/screens/auth/loading_screen.h"
#include "app/screens/main_page/main_view.h"
#include "shared/detached_task.h"

#include <QVBoxLayout>

namespace {

// The landing screens sit under a hidden top bar, as the main view sits under a visible one.
QWidget *welcomeFrame(QWidget *screen)
{
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VTTopbar(true));
    column->addWidget(screen, 1);
    return frame;
}

} // namespace

MainApp::MainApp(QWidget *parent)
    : QWidget(parent)
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    // Queued: the control whose action changed the screen is still running inside the old page.
    connect(&AppRouterProvider::instance(), &AppRouterProvider::changed, this, &MainApp::follow, Qt::QueuedConnection);
    // A reboot returns to the loading screen without a navigation; the boot state's next change shows it.
    connect(&GlobalProvider::instance(), &GlobalProvider::changed, this, &MainApp::follow, Qt::QueuedConnection);
    connect(&VeltraneApplication::instance(), &VeltraneApplication::connectionLost, this, closeAllDialogs);
    follow();
}

void MainApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_booted)
        return;
    m_booted = true;
    startDetached(VeltraneApplication::instance().boot(this));
}

void MainApp::follow()
{
    const AppRoute route = AppRouterProvider::instance().currentRoute();
    const Page wanted = route == AppRoute::loading ? Page::loading
        : route == AppRoute::signin                ? Page::signin
                                                   : Page::main;
    if (m_shown == wanted)
        return;
    // Leaving the main view, as on signing out, leaves none of its dialogs behind.
    if (m_shown == Page::main)
        closeAllDialogs();
    QWidget *page = nullptr;
    switch (wanted) {
    case Page::loading:
        page = welcomeFrame(new LoadingScreen);
        break;
    case Page::signin:
        page = welcomeFrame(new AuthScreen);
        break;
    case Page::main: {
        auto *view = new MainView;
        connect(view, &MainView::signOutChosen, this, [] { startDetached(VeltraneApplication::instance().signOut()); });
        page = view;
        break;
    }
    }
    layout()->addWidget(page);
    delete m_page;
    m_page = page;
    m_shown = wanted;
}
