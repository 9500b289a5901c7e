/*
 * Drives the Umbral Access page in a real window against the fixture's daemon double. A test opens
 * the page, waits until the lists have loaded and the panel is there, then clicks or types and
 * compares three things: what the panel and map show, what the access provider holds, and what the
 * daemon and notifier recorded. Loading and connecting finish later than the click that starts
 * them, so most results are waited for and not read at once. The refresh period is shared by the
 * whole process and is reset around each test.
 */
#include "umbral_access_fixture.h"

#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_status_indicator.h"
#include "app/providers/page_refresh_provider.h"
#include "app/screens/main_page/page_refresh_timer.h"
#include "app/screens/main_page/umbral_access/umb_access_advanced_customization.h"
#include "app/screens/main_page/umbral_access/umb_access_left.h"
#include "app/screens/main_page/umbral_access/umb_access_map.h"
#include "app/screens/main_page/umbral_access/umbral_access_page.h"
#include "app/utils/message_bar.h"
#include "support/captured_stdout.h"
#include "support/click_at.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class UmbralAccessScreen : public UmbralAccessFixture {
protected:
    void SetUp() override
    {
        UmbralAccessFixture::SetUp();
        // Tests here change the refresh period, and one checks the 30 seconds the page starts
        // with, so each begins from the default.
        PageRefreshProvider::instance().reset();
    }
    void TearDown() override
    {
        PageRefreshProvider::instance().reset();
        UmbralAccessFixture::TearDown();
    }

    // Sets the page pointer the other helpers use, so it comes first in a test. The panel is there
    // at once, but its controls are not until ready() holds.
    UmbAccessLeft *open()
    {
        page = show(new UmbralAccessPage);
        return page->left();
    }
    // The scroll area appears when the lists are in. Controls such as the main button may be null
    // before that, so tests assert this before using them.
    bool ready() const
    {
        return waitUntil([this] { return page->left()->scrollArea()->isVisible(); });
    }
    // The text of the first visible message bar in the window, or an empty string if none is
    // showing.
    QString alert() const
    {
        for (MessageBar *bar : window->findChildren<MessageBar *>())
            if (bar->isVisible())
                return bar->message();
        return {};
    }
    bool alerts(const char *text) const
    {
        return waitUntil([&] { return alert() == QString::fromUtf8(text); });
    }
    // The main button's label follows the route, so waiting for it is how the tests wait for the
    // route: Connect, then Connecting..., then Disconnect.
    bool buttonReads(const char *label) const
    {
        return waitUntil([&] { return page->left()->mainButton()->label() == QString::fromUtf8(label); });
    }
    // The next control that Tab reaches after `control`.
    static QWidget *nextControl(QWidget *control)
    {
        // Qt's focus chain is a ring that also holds widgets that take no focus, such as plain
        // containers, so these are stepped over.
        QWidget *next = control->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        return next;
    }
    // Finds the node by address and then its entry on the map by id. A node that is missing gives
    // a text of its own, because an empty label is normal for a node outside the route.
    QString mapLabel(const QString &address) const
    {
        const VeltraneNode node = access.getNodeByIP(address);
        for (const MapNode &shown : page->map()->nodes())
            if (shown.id == node.id)
                return shown.label;
        return QStringLiteral("(not on the map)");
    }

    // Null until open() is called.
    UmbralAccessPage *page = nullptr;
};

TEST_F(UmbralAccessScreen, LoadsOnceShownAndThenShowsTheInactiveRoute)
{
    UmbAccessLeft *left = open();
    // The page starts loading when it is shown, so the first thing to see is the loading
    // indicator.
    EXPECT_TRUE(left->loadingIndicator()->isVisible());
    // The route's controls are built once the lists are in.
    EXPECT_EQ(left->mainButton(), nullptr);
    ASSERT_TRUE(ready());
    // Built after the map button, they still come after it in the tab order, as when built with it.
    EXPECT_TRUE(left->scrollArea()->widget()->isAncestorOf(nextControl(left->mapButton())));

    EXPECT_EQ(left->title()->text(), QStringLiteral("Umbral Access"));
    EXPECT_EQ(left->statusText()->text(), QStringLiteral("Status: Disconnected"));
    EXPECT_EQ(left->statusIndicator()->state(), VTStatusIndicatorState::inactive);
    EXPECT_EQ(left->addressLine()->text(), QStringLiteral("Selected target Zurazavu:"));
    EXPECT_EQ(left->countryLine()->text(), QStringLiteral("IP: Automatic - Country:"));
    EXPECT_EQ(left->countryName()->fullText(), QStringLiteral("Automatic"));
    EXPECT_EQ(left->mainButton()->label(), QStringLiteral("Connect"));
    EXPECT_EQ(left->mainButton()->type(), VTButtonType::primary);
    EXPECT_FALSE(left->autoRetryBox()->value());
    EXPECT_EQ(left->autoRetryBox()->accessibleName(),
        QStringLiteral("Auto retry on connection lost (preserve connectivity)"));
    EXPECT_TRUE(left->customizeLink()->isVisible());
    // The default period, as the provider was reset before the page was made.
    EXPECT_EQ(page->refreshTimer()->interval(), std::chrono::seconds(30));
}

TEST_F(UmbralAccessScreen, AUserPicksACountryAndAnAddressConnectsAndDisconnects)
{
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());

    clickAt(left->selectCountryLink());
    VTModal *countries = openDialog();
    ASSERT_NE(countries, nullptr);
    EXPECT_EQ(countries->title(), QStringLiteral("Select target country"));
    const QStringList items = rowTexts(countries);
    // The first row is Automatic, so a second one is needed for a country to pick.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.first(), QStringLiteral("Automatic"));
    const QString country = items.at(1);
    ASSERT_TRUE(pick(country));
    ASSERT_TRUE(waitUntil([&] { return left->countryName()->fullText() == country; }));
    // Choosing a country narrows the target but does not fix an address.
    EXPECT_TRUE(left->countryLine()->text().startsWith(QStringLiteral("IP: Automatic")));

    clickAt(left->customizeLink());
    // The customization panel does not exist until its link is clicked, and the link then gives
    // way to it.
    ASSERT_TRUE(waitUntil([&] { return left->customization() != nullptr; }));
    EXPECT_FALSE(left->customizeLink()->isVisible());
    const VeltraneNode pu1 = access.getNodePool(NodeRole::pu1).at(4);
    clickAt(left->customization()->hopButton(NodeRole::pu1));
    ASSERT_TRUE(pick(QStringLiteral("By node IP")));
    // A row reads as the address followed by the country in brackets, so the text has to be put
    // together the same way to be found.
    ASSERT_TRUE(pick(pu1.address + QStringLiteral(" (") + pu1.country + u')'));

    // By keyboard: the connect button takes the focus and a press of the space bar.
    left->mainButton()->setFocus();
    QTest::keyClick(left->mainButton(), Qt::Key_Space);
    // The state in between has to be seen too: the button turns secondary and the indicator shows
    // loading before the route is up.
    ASSERT_TRUE(buttonReads("Connecting..."));
    EXPECT_EQ(left->mainButton()->type(), VTButtonType::secondary);
    EXPECT_EQ(left->statusIndicator()->state(), VTStatusIndicatorState::loading);
    ASSERT_TRUE(buttonReads("Disconnect"));
    EXPECT_TRUE(waitUntil([this] { return m_notifier.messages().contains(QStringLiteral("Status: Connected")); }));
    EXPECT_EQ(left->statusText()->text(), QStringLiteral("Status: Connected"));
    // Holds a value once the route is connected, so it is read after the button says Disconnect.
    const QString zurazavu = *access.getConnectedNodeIP(NodeRole::holo);
    // The line that named the selected target now gives the address of the route's holo node as
    // the user's public one, and the country below is that node's.
    EXPECT_EQ(left->addressLine()->text(), QStringLiteral("Your public IP is: ") + zurazavu);
    EXPECT_EQ(left->countryLine()->text(), QStringLiteral("Country:"));
    EXPECT_EQ(left->countryName()->fullText(), access.getNodeByIP(zurazavu).country);
    // The choices are locked while the route is up, since it was built from them.
    EXPECT_FALSE(left->selectCountryLink()->isEnabled());
    EXPECT_FALSE(left->customization()->hopButton(NodeRole::pu1)->isEnabled());

    clickAt(left->mainButton());
    ASSERT_TRUE(buttonReads("Connect"));
    EXPECT_EQ(left->statusText()->text(), QStringLiteral("Status: Disconnected"));
}

// A double click is how many people press a button: it connects once, and the second press does not
// cancel the route the first one started.
TEST_F(UmbralAccessScreen, ADoubleClickOnConnectConnectsOnce)
{
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());
    doubleClickAt(left->mainButton());
    ASSERT_TRUE(buttonReads("Disconnect"));
    // Leaves time for a late cancel by the second press to show before the label is read again.
    QTest::qWait(200);
    EXPECT_EQ(left->mainButton()->label(), QStringLiteral("Disconnect"));
    // The label alone would not tell one route from two, so the daemon's own list is counted.
    EXPECT_EQ(m_daemon.routes().size(), 1u);
}

TEST_F(UmbralAccessScreen, TheWideMapLabelsEachNodeWithItsHop)
{
    // Widened before the page opens, so the map is shown from the start without the map button.
    window->resize(1200, 720);
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());
    EXPECT_TRUE(page->mapShown());
    // Beside the map the panel keeps to 380 pixels; without it the panel fills a 600 pixel window.
    EXPECT_EQ(left->width(), 380);
    // The map was built before the lists came in and the panel's controls with them; Tab still
    // walks the map button, the panel's controls, then the map.
    QWidget *next = nextControl(left->mapButton());
    EXPECT_TRUE(left->scrollArea()->widget()->isAncestorOf(next)) << next->metaObject()->className();
    // Steps through the panel's controls until the chain leaves the panel. The widget it lands on
    // must be the map.
    while (left->isAncestorOf(next))
        next = nextControl(next);
    EXPECT_EQ(next, page->map()->map()) << next->metaObject()->className();
    // Without a route the nodes are all on the map but none has a label.
    EXPECT_EQ(page->map()->nodes().size(), access.allNodes().size());
    for (const MapNode &node : page->map()->nodes())
        EXPECT_EQ(node.label, QString()) << node.id.toStdString();

    const QString pu1 = access.getNodePool(NodeRole::pu1).at(0).address;
    // Fixes the first hop to a known address, so its label can be checked against a node chosen
    // beforehand and not just the one the route reports.
    access.setNodeConstraint(NodeRole::pu1, [&] {
        VeltraneNodeConstraint constraint;
        constraint.ip = pu1;
        return constraint;
    }());
    clickAt(left->mainButton());
    ASSERT_TRUE(buttonReads("Disconnect"));
    // The map may follow a little after the button, so the first label is waited for. The holo
    // node is labelled Zurazavu, the other hops by their role.
    ASSERT_TRUE(
        waitUntil([&] { return mapLabel(*access.getConnectedNodeIP(NodeRole::holo)) == QStringLiteral("Zurazavu"); }));
    EXPECT_EQ(mapLabel(pu1), QStringLiteral("Pu1"));
    EXPECT_EQ(mapLabel(*access.getConnectedNodeIP(NodeRole::pu2)), QStringLiteral("Pu2"));
    EXPECT_EQ(mapLabel(*access.getConnectedNodeIP(NodeRole::slave)), QStringLiteral("Slave"));
    EXPECT_EQ(mapLabel(*access.getConnectedNodeIP(NodeRole::master)), QStringLiteral("Master"));
}

TEST_F(UmbralAccessScreen, TheMapComesAndGoesWithTheWindowWidth)
{
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());
    EXPECT_FALSE(page->mapShown());
    // Not built until it is first shown.
    EXPECT_EQ(page->map(), nullptr);
    EXPECT_EQ(left->width(), 600);
    EXPECT_EQ(left->mapButton()->label(), QStringLiteral("Show map"));
    // The button's label changes with the map: the button stays wide enough for it, in the panel,
    // clear of the scroll bar.
    const auto buttonFits = [&] {
        // Holds when the label's text is shown in full, the button lies inside the panel and a
        // visible scroll bar does not overlap it.
        const VTButton *button = left->mapButton();
        const auto *text = button->findChild<QLabel *>();
        const QScrollBar *bar = left->scrollArea()->verticalScrollBar();
        // The bar's position is relative to its own parent, so it is converted to the panel's
        // coordinates to be compared with the button's geometry.
        const QRect barArea(bar->mapTo(left, QPoint(0, 0)), bar->size());
        // A label narrower than its size hint would be cut off, as could happen when the text
        // changes and the button keeps its old width.
        return text && text->isVisible() && text->text() == button->label() && text->width() >= text->sizeHint().width()
            && left->rect().contains(button->geometry())
            && !(bar->isVisible() && barArea.intersects(button->geometry()));
    };
    // The layout settles through events, so the fit is waited for here and after each change
    // below.
    EXPECT_TRUE(waitUntil(buttonFits));

    // The button works by resizing the window: 600 pixels become 1200 to show the map, and go back
    // to 600 to hide it.
    clickAt(left->mapButton());
    EXPECT_EQ(window->size(), QSize(1200, 720));
    ASSERT_TRUE(waitUntil([&] { return page->mapShown(); }));
    // Kept to check later that hiding and showing do not build another map.
    UmbAccessMap *const map = page->map();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(map->nodes().size(), access.allNodes().size());
    EXPECT_EQ(left->mapButton()->label(), QStringLiteral("Hide map"));
    EXPECT_TRUE(waitUntil(buttonFits));
    // Built after the panel, it still follows the panel's controls in the tab order.
    QWidget *next = left->mapButton();
    while (left->isAncestorOf(next))
        next = nextControl(next);
    EXPECT_EQ(next, map->map()) << next->metaObject()->className();

    clickAt(left->mapButton());
    EXPECT_EQ(window->size(), QSize(600, 720));
    ASSERT_TRUE(waitUntil([&] { return !page->mapShown(); }));
    EXPECT_TRUE(waitUntil(buttonFits));
    // Kept, with its view, for the next time the window is widened.
    EXPECT_EQ(page->map(), map);
    EXPECT_FALSE(map->isVisible());

    // The node choice makes the panel scroll.
    clickAt(left->customizeLink());
    ASSERT_TRUE(waitUntil([&] { return left->scrollArea()->verticalScrollBar()->isVisible(); }));
    EXPECT_TRUE(waitUntil(buttonFits));
    // Puts the node choice away again before the width is tested.
    access.toggleCustomNodes();

    // Exactly 800 is still too narrow.
    window->resize(800, 720);
    EXPECT_TRUE(waitUntil([&] { return left->mapButton()->label() == QStringLiteral("Show map"); }));
    EXPECT_FALSE(page->mapShown());

    // Whether the button is offered at all is a separate switch from whether the map is shown.
    access.setCanToggleMap(false);
    EXPECT_TRUE(waitUntil([&] { return !left->mapButton()->isVisible(); }));
    access.setCanToggleMap(true);
    EXPECT_TRUE(waitUntil([&] { return left->mapButton()->isVisible(); }));
}

TEST_F(UmbralAccessScreen, TheOptionsRefuseChangesTheyCannotTake)
{
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());

    // The kill switch is refused while auto retry is off: the box must fall back to unchecked and
    // the provider must not have taken the value.
    clickAt(left->killSwitchBox());
    EXPECT_TRUE(alerts("Kill switch requires auto reconnect to be enabled"));
    EXPECT_FALSE(left->killSwitchBox()->value());
    EXPECT_FALSE(access.killSwitch());

    // In this order both are accepted, because auto retry is on by the time the kill switch is
    // clicked.
    clickAt(left->autoRetryBox());
    clickAt(left->killSwitchBox());
    EXPECT_TRUE(access.autoReconnect());
    EXPECT_TRUE(access.killSwitch());
    // Turning auto retry off takes the kill switch with it, so the pair cannot end up with the
    // kill switch on alone.
    clickAt(left->autoRetryBox());
    EXPECT_TRUE(waitUntil([&] { return !left->killSwitchBox()->value(); }));
    EXPECT_FALSE(access.killSwitch());

    clickAt(left->mainButton());
    ASSERT_TRUE(buttonReads("Disconnect"));
    // With a route up the option is refused whatever its value. It was off before the click and
    // has to stay off.
    clickAt(left->autoRetryBox());
    EXPECT_TRUE(alerts("Please firstly disconnect"));
    EXPECT_FALSE(left->autoRetryBox()->value());
    EXPECT_FALSE(access.autoReconnect());
}

TEST_F(UmbralAccessScreen, DuplicatedNodesAreRefusedWithAnAlert)
{
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());
    VeltraneNodeConstraint same;
    // The same address is set for two different hops, pu1 and slave, which a route cannot use.
    same.ip = access.getNodePool(NodeRole::pu1).at(0).address;
    access.setNodeConstraint(NodeRole::pu1, same);
    access.setNodeConstraint(NodeRole::slave, same);
    clickAt(left->mainButton());
    EXPECT_TRUE(alerts("Error: You have duplicated nodes"));
    // The button still offers Connect, so the refusal came without a route being left in progress.
    EXPECT_EQ(left->mainButton()->label(), QStringLiteral("Connect"));
}

TEST_F(UmbralAccessScreen, PlatformErrorsAreRetriedAndOtherErrorsReplaceThePanel)
{
    UmbAccessLeft *left = nullptr;
    // Carries the result out of the block below, so that the check and its message come after the
    // capture of the output has ended.
    bool warned = false;
    {
        CapturedStdout log;
        // Sent before the page is opened, because the page loads as soon as it is shown and its
        // first load is the one that has to fail.
        m_daemon.control(R"(fail get_nodes_list 1 platform {"platform_code":"ERR_NETWORK","message":"nodes away"})");
        left = open();
        warned = waitUntil([&] {
            return log.text().contains(QStringLiteral("Veltrane API error: nodes away. Retrying in 5 seconds."));
        });
    }
    EXPECT_TRUE(warned);
    // A platform error leaves the page loading and does not bring up the error text, since a retry
    // is coming.
    EXPECT_TRUE(left->loadingIndicator()->isVisible());
    // The retry comes after 5 seconds, so the wait is given 8.
    EXPECT_TRUE(waitUntil([&] { return left->scrollArea()->isVisible(); }, std::chrono::seconds(8)));

    m_daemon.control("fail get_nodes_list 1 generic");
    // Changing the period starts a load at once, which saves waiting for the timer. This load
    // meets the generic failure, which replaces the panel.
    PageRefreshProvider::instance().updateSelectedRefreshPeriod(QStringLiteral("10s"));
    ASSERT_TRUE(waitUntil([&] { return left->errorText()->isVisible(); }));
    EXPECT_EQ(left->errorText()->text(),
        QStringLiteral(
            "Application encountered an unknown error.\n\nPlease contact Veltrane if the error still persists."));

    // The next load that succeeds brings the panel back.
    PageRefreshProvider::instance().updateSelectedRefreshPeriod(QStringLiteral("30s"));
    EXPECT_TRUE(waitUntil([&] { return left->scrollArea()->isVisible(); }));
}

TEST_F(UmbralAccessScreen, RefreshesAndRouteEventsKeepScrollFocusDialogsAndWidgets)
{
    // Wide enough for the map to be there and low enough for the panel to need scrolling.
    window->resize(1200, 480);
    UmbAccessLeft *left = open();
    ASSERT_TRUE(ready());
    clickAt(left->customizeLink());
    ASSERT_TRUE(waitUntil([&] { return left->customization() != nullptr; }));
    UmbAccessAdvancedCustomization *panel = left->customization();
    QScrollBar *scroll = left->scrollArea()->verticalScrollBar();
    // With a range of zero the middle would be 0 too, and an unchanged position would prove
    // nothing.
    ASSERT_TRUE(waitUntil([scroll] { return scroll->maximum() > 0; }));
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    // The pointers to this button, the panel and the map are compared later. Widgets that had been
    // rebuilt would be other objects, and the focus and scroll position would go with the old
    // ones.
    VTButton *hop = panel->hopButton(NodeRole::master);
    hop->setFocus();
    VTMap *map = page->map()->map();

    // A period change loads at once; a route event wakes the state without a load.
    PageRefreshProvider::instance().updateSelectedRefreshPeriod(QStringLiteral("10s"));
    m_daemon.pushEvent(4242, "ROUTE_INACTIVE");
    // The notifier's message shows that the event got through. The short wait after it leaves room
    // for a rebuild that should not happen.
    ASSERT_TRUE(waitUntil([this] { return m_notifier.messages().contains(QStringLiteral("Status: Disconnected")); }));
    QTest::qWait(50);
    EXPECT_EQ(left->customization(), panel);
    EXPECT_EQ(panel->hopButton(NodeRole::master), hop);
    EXPECT_EQ(QApplication::focusWidget(), hop);
    EXPECT_EQ(scroll->value(), position);
    EXPECT_EQ(page->map()->map(), map);

    // Uses the focus that survived the refresh to open the hop's dialog from the keyboard.
    QTest::keyClick(hop, Qt::Key_Space);
    VTModal *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Runs a whole load to its end while the dialog is open; new lists must not close it under the
    // user.
    runTask(access.fetchData());
    QTest::qWait(50);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
