#pragma once

#include "integration/sim_fixture.h"

#include "app/components/vt_button.h"
#include "app/components/vt_modal.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_page.h"
#include "app/utils/message_bar.h"

#include <QVBoxLayout>

// The Shroud Platform screen in a window of the program's size, signed in against the stand-in daemon.
class ShroudPlatformScreenTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        startDaemon(DaemonState {"ada@veltrane.example", "shroudPlatform"});
        boot();
        ASSERT_TRUE(running());
        auto &state = platform();
        state.clearcheckBox();
        state.setAutoRetry(false);
        state.clearShroudPlatform();
        state.setRouteRefreshPeriod(QStringLiteral("Off"));
        state.setStartOnBoot(false);
        state.setTempRouteConstraint({});
        runTask(state.fetchRouteConstraints());
        runTask(state.fetchData());
    }

    void TearDown() override
    {
        delete m_window;
        SimFixture::TearDown();
    }

    static ShroudPlatformProvider &platform() { return ShroudPlatformProvider::instance(); }

    void showPage(QSize size = {1200, 720})
    {
        m_window = new QWidget;
        auto *fill = new QVBoxLayout(m_window);
        fill->setContentsMargins(0, 0, 0, 0);
        m_page = new ShroudPlatformPage;
        fill->addWidget(m_page);
        m_window->resize(size);
        m_window->show();
        // Once a later load is answered, the one the screen started when it opened is too: the
        // daemon answers in order, and nobody acts before the screen has its routes.
        runTask(platform().fetchRouteConstraints());
    }

    // Saves a route through the state, as the editor would.
    qint64 addRoute(const QString &name, const QString &protocols = {}, bool startOnBoot = false)
    {
        const qint64 key = platform().newRouteKey();
        platform().setFilterNameText(name);
        platform().setProtocolsText(protocols);
        platform().setStartOnBoot(startOnBoot);
        runTask(platform().createNewRoute({}));
        return key;
    }

    template <typename W> QList<W *> visible(const QString &name = {}) const
    {
        QList<W *> found;
        for (W *widget : m_window->findChildren<W *>()) {
            if (widget->isVisibleTo(m_window) && (name.isEmpty() || widget->accessibleName() == name))
                found.append(widget);
        }
        return found;
    }
    template <typename W> W *shown(const QString &name = {}) const
    {
        const QList<W *> found = visible<W>(name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The newest dialog shown.
    VTModal *openDialog() const
    {
        const QList<VTModal *> dialogs = visible<VTModal>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

    QString alert() const
    {
        const MessageBar *bar = shown<MessageBar>();
        return bar ? bar->message() : QString();
    }

    // A screen that stays open and shows nothing.
    ScreenContext quietScreen() { return ScreenContext(&m_quietScreen, {}); }

    QObject m_quietScreen;
    QWidget *m_window = nullptr;
    ShroudPlatformPage *m_page = nullptr;
};
