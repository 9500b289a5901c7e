/*
 * Checks the panel on which each hop of a route can be left automatic or tied to a continent, a
 * country or a single node. The pools are fetched before the panel is shown. A test then clicks a
 * hop's button, picks a kind and an item in two successive dialogs, and compares the button's
 * label with the constraint stored through access. While a route is up, the same buttons show the
 * address in use and accept no press.
 */
#include "umbral_access_fixture.h"

#include "app/components/vt_button.h"
#include "app/screens/main_page/umbral_access/umb_access_advanced_customization.h"
#include "support/click_at.h"

#include <algorithm>

namespace {

class NodeCustomization : public UmbralAccessFixture {
protected:
    void SetUp() override
    {
        UmbralAccessFixture::SetUp();
        // Has to finish before the panel is shown and before a test reads the pools, because the
        // tests take entries from them by position.
        runTask(access.fetchData());
        panel = show(new UmbAccessAdvancedCustomization);
    }

    // As shown once the choice's change has reached the panel.
    QString label(NodeRole role) const
    {
        QCoreApplication::processEvents();
        return panel->hopButton(role)->label();
    }
    // Opens `role`'s choice with the mouse and picks `kind`, then `item` from the list that follows.
    bool choose(NodeRole role, const char *kind, const QString &item)
    {
        clickAt(panel->hopButton(role));
        // The second pick works on the list that the first one opens, and && skips it if the first
        // fails. "Automatic" opens no such list, so tests pick it without this helper.
        return pick(QString::fromUtf8(kind)) && pick(item);
    }

    UmbAccessAdvancedCustomization *panel = nullptr;
};

TEST_F(NodeCustomization, NothingChosenReadsAutomaticEverywhere)
{
    for (NodeRole role : kNodeRoles) {
        // The trailing space belongs to the label: with a route up, "(Current: ...)" follows it
        // directly.
        EXPECT_EQ(label(role), QStringLiteral("Automatic ")) << toString(role);
        EXPECT_TRUE(panel->hopButton(role)->isEnabled());
    }
    EXPECT_TRUE(panel->hideLink()->isVisible());
    EXPECT_EQ(panel->hopButton(NodeRole::master)->accessibleName(), QStringLiteral("Select Master Node: Automatic "));
}

TEST_F(NodeCustomization, ChoosingByAddressShowsTheNodeAndItsCountry)
{
    clickAt(panel->hopButton(NodeRole::pu1));
    VTModal *first = openDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), QStringLiteral("Select Pu1 Node"));
    EXPECT_EQ(rowTexts(first), QStringList({"Automatic", "By continent", "By country", "By node IP"}));
    ASSERT_TRUE(pick(QStringLiteral("By node IP")));

    VTModal *list = openDialog();
    ASSERT_NE(list, nullptr);
    // The list is a dialog of its own, not the first one filled again; the old pointer is only
    // compared and not used.
    EXPECT_NE(list, first);
    // Not the first entry, so a choice that fell back to the top of the list would be noticed.
    const VeltraneNode node = access.getNodePool(NodeRole::pu1).at(3);
    const QString item = node.address + QStringLiteral(" (") + node.country + u')';
    EXPECT_EQ(rowTexts(list).size(), access.getNodePool(NodeRole::pu1).size());
    ASSERT_TRUE(pick(item));

    EXPECT_EQ(label(NodeRole::pu1), item);
    EXPECT_EQ(access.getDetailsFromVeltranePrefSync(NodeRole::pu1)->ip, node.address);
}

TEST_F(NodeCustomization, EachKindOfChoiceLandsInItsHop)
{
    const QString continent = access.getContinentPool(NodeRole::slave).last();
    ASSERT_TRUE(choose(NodeRole::slave, "By continent", continent));
    const QString country = access.getCountryPool(NodeRole::master).first();
    ASSERT_TRUE(choose(NodeRole::master, "By country", country));

    EXPECT_EQ(label(NodeRole::slave), continent + u' ');
    EXPECT_EQ(label(NodeRole::master), country + u' ');
    // The slave's choice is kept in ps2 and the master's in ps1. Both must be present together, so
    // the second choice may not overwrite the first.
    const auto stored = access.getVeltraneRouteConstraint();
    EXPECT_EQ(stored->ps2.continent, continent);
    EXPECT_EQ(stored->ps1.country, country);

    clickAt(panel->hopButton(NodeRole::master));
    ASSERT_TRUE(pick(QStringLiteral("Automatic")));
    EXPECT_EQ(label(NodeRole::master), QStringLiteral("Automatic "));
    // Going back to automatic leaves a default constraint, with nothing of the earlier country in
    // it.
    EXPECT_EQ(access.getVeltraneRouteConstraint()->ps1, VeltraneNodeConstraint());
}

TEST_F(NodeCustomization, CountriesAreListedInTheOrderOfTheCurrentLanguage)
{
    // The stand-in lists its countries as they come, in no order a reader can follow.
    const QStringList pool = access.getCountryPool(NodeRole::holo);
    QStringList alphabetical = pool;
    std::sort(alphabetical.begin(), alphabetical.end());
    // Were the pool already sorted, the test could not tell a sorted list from an untouched one.
    ASSERT_NE(pool, alphabetical);

    clickAt(panel->hopButton(NodeRole::holo));
    ASSERT_TRUE(pick(QStringLiteral("By country")));
    VTModal *list = openDialog();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(list), alphabetical);

    // The chosen row is the country it reads, not the one at its place in the daemon's list.
    const QString chosen = alphabetical.at(1);
    ASSERT_TRUE(pick(chosen));
    EXPECT_EQ(label(NodeRole::holo), chosen + u' ');
    EXPECT_EQ(access.getDetailsFromVeltranePrefSync(NodeRole::holo)->country, chosen);
}

TEST_F(NodeCustomization, DismissingTheListKeepsThePreviousChoice)
{
    const QString country = access.getCountryPool(NodeRole::holo).first();
    ASSERT_TRUE(choose(NodeRole::holo, "By country", country));

    clickAt(panel->hopButton(NodeRole::holo));
    // Picking the kind opens the next list but must not store anything yet, or Escape would lose
    // the country.
    ASSERT_TRUE(pick(QStringLiteral("By continent")));
    VTModal *list = openDialog();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("Select Zurazavu"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The dialog may be deleted during the polling, so it is held in a QPointer and counts as
    // closed when either gone or hidden.
    ASSERT_TRUE(waitUntil([list = QPointer<VTModal>(list)] { return !list || !list->isVisible(); }));
    EXPECT_EQ(label(NodeRole::holo), country + u' ');
}

TEST_F(NodeCustomization, WithTheRouteUpTheButtonsShowTheAddressInUseAndRefusePresses)
{
    const QString country = access.getCountryPool(NodeRole::master).first();
    // Chosen before connecting, since the buttons take no presses once the route is up.
    ASSERT_TRUE(choose(NodeRole::master, "By country", country));
    runTask(access.connectOrDisconnect(ScreenContext()));
    ASSERT_TRUE(reaches(UserRouteStatus::ROUTE_ACTIVE));
    // The route's state and the panel's update are separate events, so the labels are read only
    // after a button has been disabled.
    ASSERT_TRUE(waitUntil([&] { return !panel->hopButton(NodeRole::pu1)->isEnabled(); }));

    const QString master = *access.getConnectedNodeIP(NodeRole::master);
    // The choice stays in front of the address: the chosen country for the master, "Automatic" for
    // pu2, which was left alone.
    EXPECT_EQ(label(NodeRole::master), country + QStringLiteral(" (Current: ") + master + u')');
    EXPECT_EQ(label(NodeRole::pu2),
        QStringLiteral("Automatic (Current: ") + *access.getConnectedNodeIP(NodeRole::pu2) + u')');
    clickAt(panel->hopButton(NodeRole::pu2));
    // That nothing opens cannot be waited for, so a dialog opened by mistake gets a short time to
    // appear.
    QTest::qWait(20);
    EXPECT_TRUE(window->findChildren<VTModal *>().isEmpty());

    // A privacy route the platform routes started leaves the personal choice open.
    global().setPlatformRouteStarted(true);
    // The flag is set directly on the shared state, so the panel is told to read it again.
    panel->refresh();
    EXPECT_TRUE(panel->hopButton(NodeRole::pu1)->isEnabled());
    EXPECT_EQ(label(NodeRole::pu2), QStringLiteral("Automatic "));
    global().setPlatformRouteStarted(false);
}

TEST_F(NodeCustomization, ALinkClosesThePanelOnlyOnThePersonalRouteScreen)
{
    // Turned on first, so that the false below can only come from the click.
    access.toggleCustomNodes();
    clickAt(panel->hideLink());
    EXPECT_FALSE(access.showCustomNodes());

    router().navigateTo(AppRoute::umbralServices, true);
    panel->refresh();
    EXPECT_FALSE(panel->hideLink()->isVisible());
}

} // namespace
