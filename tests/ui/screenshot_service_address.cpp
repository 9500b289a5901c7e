/*
 * Takes one picture of a service's details when the daemon reports text in place of its local
 * address. The set-up starts the daemon, changes that service, boots the client and opens the
 * services screen, in that order. The test then goes the way a user would: it connects the service
 * by a click and opens its details by another, waiting after each for the visible result.
 */
#include "integration/sim_fixture.h"

#include "app/components/vt_button.h"
#include "app/components/vt_modal.h"
#include "app/providers/umbral_service_provider.h"
#include "app/screens/main_page/main_view.h"
#include "app/screens/main_page/umbral_service/service_card.h"
#include "support/click_at.h"
#include "ui/screenshot.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

// The services screen of a signed-in client whose wiki the daemon lists at no address.
struct ScreenshotServiceAddress : SimFixture {
    QWidget window;

    void SetUp() override
    {
        SimFixture::SetUp();
        startDaemon(DaemonState {"ada@veltrane.example", "umbralServices"});
        // The command needs a running daemon and comes before boot(), so the client already meets
        // the changed service when it loads the list. A failed assertion here keeps the test body
        // from running.
        ASSERT_EQ(m_daemon.control("service 6501c0ffee0000000000a002 local-ip not an address"), "ok");
        boot();
        ASSERT_TRUE(running());
        router().navigateTo(AppRoute::umbralServices, true);
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new MainView);
        window.resize(1000, 720);
        window.show();
        ASSERT_TRUE(waitUntil([] { return UmbralServiceProvider::instance().isReady(); }));
    }
    void TearDown() override
    {
        // Open dialogs are closed while the daemon and the client of the base fixture still exist.
        VTModal::closeAll(&window);
        SimFixture::TearDown();
    }
};

TEST_F(ScreenshotServiceAddress, ConnectedServiceWithoutAnAddress)
{
    // The cards follow the loaded services on the event loop's next pass.
    ServiceCard *wiki = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // A card may have no service yet, so that is tested before the nickname is read.
        for (ServiceCard *card : window.findChildren<ServiceCard *>())
            if (card->service() && card->service()->nickname == QStringLiteral("Team wiki"))
                wiki = card;
        return wiki != nullptr;
    }));
    clickAt(wiki->connectButton());
    ASSERT_TRUE(waitUntil([&] { return wiki->statusText() == QStringLiteral("Connected"); }));
    clickAt(wiki->infoButton());
    ASSERT_TRUE(waitUntil([&] { return window.findChild<VTModal *>() != nullptr; }));
    saveScreenshot(&window, QStringLiteral("services_info_without_address"));
}

} // namespace
