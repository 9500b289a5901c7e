/*
 * Drives the platform routes' state against a simulated daemon and compares up to three views
 * after an action: the provider's list, what the RPC client reads back, and the global route table
 * that holds the statuses. The providers are singletons, so the fixture puts the shared state back
 * to known values before a test begins. An operation is either run to its end through runTask, or
 * started first and awaited later so that a second one crosses it. Daemon faults and delays are
 * planned before the call they are meant to hit.
 */
#include "sim_fixture.h"

#include "app/providers/node_lists.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/providers/sign_in_flow.h"
#include "app/providers/umbral_access_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "shared/request_abandoned.h"
#include "support/captured_stdout.h"

#include <QTest>
#include <QTimer>

namespace {

using Json = nlohmann::ordered_json;

class PlatformStateTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
        boot();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on without
        // a running application behind it.
        ASSERT_TRUE(running());
        // The provider instance outlives a single test, so ticks, options and the node choice of
        // an earlier test would otherwise go into the first route saved here.
        platform().clearcheckBox();
        platform().setAutoRetry(false);
        platform().clearShroudPlatform();
        platform().setRouteRefreshPeriod(QStringLiteral("Off"));
        platform().setStartOnBoot(false);
        platform().setTempRouteConstraint({});
        // The local list was emptied above and is now read from the daemon, so the check below
        // covers both sides. Tests that expect keys to start at 1 depend on it.
        runTask(platform().fetchRouteConstraints());
        ASSERT_TRUE(platform().platformRoutes().isEmpty());
    }

    static ShroudPlatformProvider &platform() { return ShroudPlatformProvider::instance(); }

    // Saves a new route from the editor and returns its key.
    qint64 create(const QString &name, const QString &protocols = {}, const QString &source = {})
    {
        // createNewRoute takes no key, so the one it will use is read beforehand; once the route
        // is listed, newRouteKey gives the next one. When the save fails, the returned key names
        // no stored route.
        const qint64 key = platform().newRouteKey();
        platform().setFilterNameText(name);
        platform().setProtocolsText(protocols);
        platform().setDataSourceConstarint(source);
        runTask(platform().createNewRoute(screen()));
        return key;
    }

    // A stored route whose route record is `routeId`, without asking the daemon to run it.
    void putRoute(qint64 key, std::optional<qint64> routeId)
    {
        VeltranePlatformRouteConstraint route;
        // Stored routes carry the id 1 whatever their place in the list. The map key is what tells
        // them apart.
        route.id = 1;
        route.dataSource = QStringLiteral("local_traffic_capture");
        if (routeId) {
            route.route = VeltraneRoute();
            route.route->id = *routeId;
            route.route->pu1 = QStringLiteral("10.0.0.%1").arg(*routeId);
        }
        runTask(platform().updateRouteConstraintTable(route, key));
    }

    // Writes the global table directly, past the daemon and the platform list, so a test can have
    // an entry and the table disagree about a route.
    static void putGlobal(int routeId, UserRouteStatus status)
    {
        VeltraneRoute route;
        route.id = routeId;
        route.status = status;
        global().storeRoute(routeId, route);
    }

    // Reads through the RPC client and not from the provider's list, so comparing the two shows
    // whether the list has drifted.
    static QMap<qint64, VeltranePlatformRouteConstraint> stored()
    {
        return runTask(RPCClient::instance().getPlatformRoute());
    }

    // Runs `operation` and drops the daemon's connections once the daemon has read its first request.
    void runCutAfterItsRequest(const std::function<QCoro::Task<>()> &operation)
    {
        // The count is taken before the operation starts, and the timer fires in the event loop
        // that runs while the task is awaited. A cut before the count has moved could lose the
        // request itself, and the daemon would then have nothing to store late or leave
        // unanswered.
        const quint64 read = m_daemon.linesRead();
        QTimer cut;
        QObject::connect(&cut, &QTimer::timeout, [&] {
            if (m_daemon.linesRead() == read)
                return;
            // Stopped before the drop, so one operation gets one cut and no later tick takes down
            // the connection that follows it.
            cut.stop();
            m_daemon.control("drop");
        });
        cut.start(1);
        runTask(operation());
    }

    // A status arrives by event after the start or stop call has returned, so tests wait for it
    // here and don't read it once. False means it did not come within the limit of waitUntil.
    static bool reaches(qint64 key, UserRouteStatus status)
    {
        return waitUntil([&] { return platform().getRouteStatusByKey(key) == status; });
    }
};

TEST_F(PlatformStateTest, NewRoutesTakeTheNextKeyAndStoreTheEditorRecord)
{
    // The period and the boot option go into the saved record and then fall back to "Off" and
    // false in the provider, so the second route does not inherit what was chosen for the first.
    platform().setRouteRefreshPeriod(QStringLiteral("1h"));
    platform().setStartOnBoot(true);
    EXPECT_EQ(create(QStringLiteral("first")), 1);
    EXPECT_EQ(platform().routeRefreshPeriod(), "Off");
    EXPECT_FALSE(platform().startOnBoot());
    EXPECT_TRUE(platform().filterNameText().isEmpty());
    const VeltranePlatformRouteConstraint first = stored().value(1);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.filterName, "first");
    EXPECT_TRUE(first.protocols.isEmpty());
    EXPECT_EQ(first.dataSource, "local_traffic_capture");
    EXPECT_EQ(first.refreshPeriod, "1h");
    EXPECT_TRUE(first.startOnBoot);
    EXPECT_FALSE(first.route);

    // With keys 1, 2 and 5 taken, the next one is 6: the highest plus one, leaving the gap at 3
    // and 4 open. Once 6 is deleted the highest is 5 again, so 6 is given out a second time.
    putRoute(2, std::nullopt);
    putRoute(5, std::nullopt);
    EXPECT_EQ(create(QStringLiteral("sixth")), 6);
    runTask(platform().deletePlatformRoute(6));
    EXPECT_EQ(stored().keys(), (QList<qint64> {1, 2, 5}));
    EXPECT_EQ(create(QStringLiteral("sixth again")), 6);
    for (const VeltranePlatformRouteConstraint &route : stored())
        EXPECT_EQ(route.id, 1);
    EXPECT_EQ(platform().platformRoutes(), stored());
    EXPECT_TRUE(m_alerts.isEmpty());
}

TEST_F(PlatformStateTest, EditorRecordFollowsTheFieldsInItsKeyOrder)
{
    struct Row {
        const char *name, *protocols, *source, *filter, *record;
    };
    // The records are compared as dumped text, so the order of the keys counts as much as the
    // values. An empty source becomes local_traffic_capture and empty protocol text an empty
    // array. The port 443 stays a number in this record, while a stored route holds it as the
    // string "443".
    const Row rows[] = {
        {"", "", "", "",
            R"({"Id":1,"filterName":"","Protocols":[],"dataSource":"local_traffic_capture","dataSourceFilter":""})"},
        {"web", R"([{"name": "web", "dport": [443]}])", "syslog_forwarder", "tcp",
            R"({"Id":1,"filterName":"web","Protocols":[{"name":"web","dport":[443]}],"dataSource":"syslog_forwarder","dataSourceFilter":"tcp"})"},
    };
    for (const Row &row : rows) {
        platform().setFilterNameText(QString::fromUtf8(row.name));
        platform().setProtocolsText(QString::fromUtf8(row.protocols));
        platform().setDataSourceConstarint(QString::fromUtf8(row.source));
        platform().setDataSourceFilterText(QString::fromUtf8(row.filter));
        EXPECT_EQ(platform().textControllerstoJson().dump(), row.record);
    }
}

TEST_F(PlatformStateTest, ProtocolTextThatIsNotAListOfRulesFailsTheSaveAndStoresNothing)
{
    const qint64 kept = create(QStringLiteral("kept"), QStringLiteral(R"([{"name": "web", "dport": [443]}])"));
    ASSERT_EQ(stored().value(kept).protocols.value(0).dport, QStringList {"443"});
    const auto before = stored();

    CapturedStdout log;
    // Each text breaks at another depth: JSON that is cut off, an object in place of the list, a
    // number in place of a rule, a bare port in place of a port list, and a name that is not a
    // string.
    for (const char *text : {"{", R"({"name": "web"})", "[1]", R"([{"dport": 443}])", R"([{"name": 5}])"}) {
        m_alerts.clear();
        platform().setRouteRefreshPeriod(QStringLiteral("5m"));
        platform().setStartOnBoot(true);
        create(QStringLiteral("broken"), QString::fromUtf8(text), QStringLiteral("syslog_forwarder"));
        EXPECT_EQ(m_alerts, QStringList {"Unknown error, please try again."}) << text;
        EXPECT_EQ(stored(), before) << text;
        EXPECT_EQ(platform().platformRoutes(), before) << text;
        // A failed save still empties the typed texts and the data source, but it keeps the
        // refresh period and the boot option. A successful save resets those two as well.
        EXPECT_TRUE(platform().filterNameText().isEmpty() && platform().protocolsText().isEmpty()) << text;
        EXPECT_TRUE(platform().selectedDataSource().isEmpty()) << text;
        EXPECT_EQ(platform().routeRefreshPeriod(), "5m") << text;
        EXPECT_TRUE(platform().startOnBoot()) << text;
    }
    // One line for each of the five texts. It is counted before the edit below, which logs its
    // failure under a different wording.
    EXPECT_EQ(log.text().count(QStringLiteral("Exception on creation of the new filter: ")), 5);

    // The edit parses the same protocol text, so it has to fail just as early and leave the
    // existing entry under its key alone.
    platform().setProtocolsText(QStringLiteral("[1]"));
    runTask(platform().editandSaveRoute(kept, screen()));
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(log.text().contains(QStringLiteral("Exception on editing filter: ")));
}

TEST_F(PlatformStateTest, EditReplacesTheEntryUnderItsKeyAndFillsTheEditorFromIt)
{
    const qint64 key = create(QStringLiteral("office"), QStringLiteral(R"([{"name": "web", "dport": [443]}])"),
        QStringLiteral("dns_query_log"));
    // The second entry has a route record, so the edit below can show what becomes of one.
    putRoute(key + 1, 77);

    platform().showRouteDetails(platform().platformRoutes().value(key).toJson());
    EXPECT_EQ(platform().filterNameText(), "office");
    // The text is written from the entry and not kept as typed: it comes back without spaces, and
    // the port typed as 443 returns as "443".
    EXPECT_EQ(platform().protocolsText(), R"([{"name":"web","dport":["443"]}])");
    EXPECT_EQ(platform().selectedDataSource(), "dns_query_log");

    platform().setFilterNameText(QStringLiteral("office 2"));
    // The record shown came from `key`, but it is saved under `key + 1`. The entry is rebuilt from
    // the editor fields alone, so it takes the new name and loses route 77, and the list still has
    // two entries because nothing was added.
    runTask(platform().editandSaveRoute(key + 1, screen()));
    const VeltranePlatformRouteConstraint edited = stored().value(key + 1);
    EXPECT_EQ(edited.filterName, "office 2");
    EXPECT_FALSE(edited.route);
    EXPECT_EQ(stored().size(), 2);
}

// A save or delete the daemon fails leaves the list as the daemon holds it.
TEST_F(PlatformStateTest, AFailedSaveOrDeleteListsWhatTheDaemonHolds)
{
    const qint64 kept = create(QStringLiteral("kept"));
    const auto before = stored();
    const struct {
        const char *what;
        std::function<void()> run;
    } rows[] = {
        {"create", [&] { create(QStringLiteral("refused")); }},
        {"edit",
            [&] {
                platform().setFilterNameText(QStringLiteral("refused edit"));
                runTask(platform().editandSaveRoute(kept, screen()));
            }},
        {"delete", [&] { EXPECT_ANY_THROW(runTask(platform().deletePlatformRoute(kept))); }},
    };
    for (const auto &row : rows) {
        // One failure is planned per row, so it is used up before stored() is read. Create and
        // edit deal with it themselves and their tasks end normally, while delete passes it on to
        // its caller, who has to be ready for an exception.
        m_daemon.failNext("do_set_platform_route_constraint", 1);
        row.run();
        // No row may change the store, which is why `before` can serve as the expected value for
        // all of them.
        EXPECT_EQ(stored(), before) << row.what;
        EXPECT_EQ(platform().platformRoutes(), before) << row.what;
    }
}

// A new route's save that the daemon fails while a later store of the route is under way: when the
// later one, the route's start, is stored, its listing stands; when it, the route's delete, fails as
// well, the list goes back to before the save, as the delete found only the save's listing.
TEST_F(PlatformStateTest, ASaveFailedUnderALaterStoreOfTheRouteListsWhatTheDaemonHolds)
{
    const struct {
        const char *later;
        // One failure hits the creation's store and lets the start's store through. Two failures
        // hit the creation and the delete that follows it.
        int failures;
        bool listed;
        std::function<void(qint64 key)> run;
    } rows[] = {
        {"start", 1, true, [&](qint64 key) { runTask(platform().connectOrDisconnect(screen(), key)); }},
        {"delete", 2, false, [&](qint64 key) { EXPECT_ANY_THROW(runTask(platform().deletePlatformRoute(key))); }},
    };
    // The delay keeps the creation's answer open while the later store is begun. Without it the
    // failure could be dealt with before the two ever overlap.
    m_daemon.control("delay do_set_platform_route_constraint 200");
    for (const auto &row : rows) {
        m_daemon.failNext("do_set_platform_route_constraint", row.failures);
        // Read before the creation, because the new route is listed under this key while its save
        // is still unanswered; that is what lets the row start or delete it right away. The first
        // row's route stays, so the second row works under the next key.
        const qint64 key = platform().newRouteKey();
        platform().setFilterNameText(QString::fromUtf8(row.later));
        // A QCoro task runs eagerly up to its first suspension, so the save has begun before the
        // row's own operation, although it is awaited after it.
        QCoro::Task<> creation = platform().createNewRoute(screen());
        row.run(key);
        runTask(std::move(creation));
        // Delayed stores may still be pending in the daemon after both tasks have ended, and
        // reading the keys before it has settled would be a race.
        ASSERT_TRUE(waitUntil([this] { return m_daemon.isSettled(); })) << row.later;
        EXPECT_EQ(platform().platformRoutes().keys(), stored().keys()) << row.later;
        EXPECT_EQ(platform().platformRoutes().contains(key), row.listed) << row.later;
    }
}

// A save or delete whose connection goes before the daemon's answer is no success: it lists what was
// listed before, without an alert, and the reload after the reconnect lists what the daemon made of it.
TEST_F(PlatformStateTest, ASaveOrDeleteCutByALostConnectionListsWhatTheDaemonHoldsOnceReloaded)
{
    const qint64 kept = create(QStringLiteral("kept"));
    const auto before = stored();
    const struct {
        const char *what;
        // How the daemon takes the request: it never answers, or stores it after the connection went.
        const char *fault;
        // Returns the task without awaiting it, because the cutting timer has to be running before
        // the request goes out.
        std::function<QCoro::Task<>()> run;
    } rows[] = {
        {"create", "swallow do_set_platform_route_constraint 1",
            [&] {
                platform().setFilterNameText(QStringLiteral("never answered"));
                return platform().createNewRoute(screen());
            }},
        {"edit", "swallow do_set_platform_route_constraint 1",
            [&] {
                platform().setFilterNameText(QStringLiteral("never answered edit"));
                return platform().editandSaveRoute(kept, screen());
            }},
        {"delete", "swallow do_set_platform_route_constraint 1", [&] { return platform().deletePlatformRoute(kept); }},
        {"create stored late", "delay do_set_platform_route_constraint 100",
            [&] {
                platform().setFilterNameText(QStringLiteral("stored late"));
                return platform().createNewRoute(screen());
            }},
    };
    // The order of the rows matters. The swallowed requests store nothing, so `before` still holds
    // for the next row; the one request that is stored after all comes last.
    for (const auto &row : rows) {
        ASSERT_EQ(m_daemon.control(row.fault), "ok") << row.what;
        // RequestAbandoned sets a lost answer apart from a refusal: the outcome is unknown to the
        // caller, so the operation must end neither as a success nor as an error shown to the
        // user.
        EXPECT_THROW(runCutAfterItsRequest(row.run), RequestAbandoned) << row.what;
        EXPECT_EQ(platform().platformRoutes(), before) << row.what;
        EXPECT_FALSE(platform().saveBusy() || platform().deleteBusy(kept)) << row.what;
        EXPECT_TRUE(platform().filterNameText().isEmpty()) << row.what;
        EXPECT_TRUE(m_alerts.isEmpty()) << row.what;

        ASSERT_TRUE(running()) << row.what;
        // In the last row the store lands after the cut, so the reload has to wait for it or it
        // would read the list without the late route. The delay is lifted only then.
        ASSERT_TRUE(waitUntil([this] { return m_daemon.isSettled(); })) << row.what;
        m_daemon.control("delay do_set_platform_route_constraint 0");
        runTask(platform().fetchRouteConstraints());
        EXPECT_EQ(platform().platformRoutes(), stored()) << row.what;
    }
    // Of the four operations only the late creation got through: `kept` was neither edited nor
    // deleted, and the new route took the key after it.
    EXPECT_EQ(stored().keys(), (QList<qint64> {kept, kept + 1}));
}

// A reload that fails keeps the routes shown and says they may be stale, until one reads them again.
TEST_F(PlatformStateTest, AFailedReloadKeepsTheRoutesShownUntilOneReadsThemAgain)
{
    const qint64 key = create(QStringLiteral("office"));
    m_daemon.failNext("get_platform_route_constraint", 1, 0, true);
    runTask(platform().fetchRouteConstraints());
    // The failure does not reach the caller of the reload, as its task ends normally. routesRead()
    // is the sign that the list shown was not confirmed.
    EXPECT_FALSE(platform().routesRead());
    EXPECT_EQ(platform().platformRoutes().keys(), QList<qint64> {key});
    runTask(platform().fetchRouteConstraints());
    EXPECT_TRUE(platform().routesRead());
    EXPECT_EQ(platform().platformRoutes(), stored());
}

// A reload answered while a save or delete of ours is under way may predate it; the list keeps what
// the store makes of the route.
TEST_F(PlatformStateTest, AReloadThatCrossesAStoreKeepsTheStoredRoute)
{
    const qint64 deleted = create(QStringLiteral("deleted"));
    // Only the stores are delayed, not the read, so the reload's answer can come first, still
    // listing the deleted route and lacking the created one. Taken over as it is, it would undo
    // both changes in the list.
    m_daemon.control("delay do_set_platform_route_constraint 250");
    platform().setFilterNameText(QStringLiteral("created"));
    // Begun before the deletion, while the key of `deleted` is still taken, so the new route gets
    // the key after it. The last expectation relies on that order.
    QCoro::Task<> creation = platform().createNewRoute(screen());
    QCoro::Task<> deletion = platform().deletePlatformRoute(deleted);
    runTask(platform().fetchRouteConstraints());
    runTask(std::move(creation));
    runTask(std::move(deletion));
    EXPECT_EQ(platform().platformRoutes().keys(), stored().keys());
    EXPECT_EQ(platform().platformRoutes().keys(), QList<qint64> {deleted + 1});
}

// Cancelling the editor leaves nothing typed into it for the next new route.
TEST_F(PlatformStateTest, ACancelledEditorLeavesNothingForTheNextRoute)
{
    platform().setFilterNameText(QStringLiteral("cancelled"));
    platform().setDataSourceFilterText(QStringLiteral("cancelled filter"));
    platform().setRouteRefreshPeriod(QStringLiteral("1h"));
    platform().setStartOnBoot(true);
    platform().cancelEditor();

    // create() sets just the name, the protocols and the source, so a filter text, period or boot
    // option that survived the cancel would show up in this record.
    const qint64 key = create(QStringLiteral("new"));
    const VeltranePlatformRouteConstraint route = stored().value(key);
    EXPECT_EQ(route.filterName, "new");
    EXPECT_TRUE(route.dataSourceFilter.isEmpty());
    EXPECT_EQ(route.refreshPeriod, "Off");
    EXPECT_FALSE(route.startOnBoot);
}

TEST_F(PlatformStateTest, DataSourcesPutLocalCaptureFirstAndKeepTheRestInOrder)
{
    // Lists without the local source come back unchanged, the empty one included. Where it appears
    // twice, both copies move to the front: a, local, local becomes local, local, a.
    const QStringList rows[][2] = {
        {{"b", "local_traffic_capture", "a"}, {"local_traffic_capture", "b", "a"}},
        {{"b", "a"}, {"b", "a"}},
        {{}, {}},
        {{"a", "local_traffic_capture", "local_traffic_capture"},
            {"local_traffic_capture", "local_traffic_capture", "a"}},
    };
    for (const auto &[given, expected] : rows)
        EXPECT_EQ(localCaptureFirst(given), expected) << given.join(u',').toStdString();

    CapturedStdout log;
    // Shortened so that the two planned failures do not cost the test real waiting time.
    ScreenLoads::instance().setRetryDelay(std::chrono::milliseconds(20));
    // The first two requests fail and the third is answered, so load() has to end with the full
    // list after exactly two retry messages.
    m_daemon.failNext("get_data_source", 2, 0, true);
    runTask(platform().load());
    EXPECT_EQ(log.text().count(QStringLiteral("Veltrane API error: planned failure. Retrying in 5 seconds.")), 2);
    EXPECT_EQ(platform().dataSourcePool(),
        (QStringList {"local_traffic_capture", "syslog_forwarder", "netflow_collector", "dns_query_log"}));
}

// The editor owns its node choice and reads the node lists from below both modes: loading, editing
// and saving a platform route leave the personal route's choice, stored and working, as they were.
TEST_F(PlatformStateTest, TheEditorLeavesThePersonalRouteChoiceAlone)
{
    // Cleared first, so that dataReady() at the end tells whether loading the platform editor has
    // loaded the personal page along with it.
    auto &access = UmbralAccessProvider::instance();
    access.clearReadyState();
    VeltraneNodeConstraint personal;
    personal.country = QStringLiteral("Chile");
    access.setNodeConstraint(NodeRole::pu1, personal);
    // Both copies are taken before the editor is touched: the working choice in memory and the
    // stored one. An editor that wrote to either would show up in the comparisons below.
    const VeltraneRouteConstraint working = access.routeConstraint();
    const auto storedChoice = access.getVeltraneRouteConstraint();
    ASSERT_TRUE(storedChoice);

    runTask(platform().load());
    ASSERT_FALSE(NodeLists::instance().allNodes().isEmpty());
    VeltraneNodeConstraint hop;
    // The editor chooses by address and the personal route by country, so one choice slipping into
    // the other could not pass for equal.
    hop.ip = NodeLists::instance().nodePool(NodeRole::pu1).first().address;
    platform().setTempNodeConstraint(NodeRole::pu1, hop);
    const qint64 key = create(QStringLiteral("office"));

    EXPECT_EQ(stored().value(key).veltraneRouteConstraint.pu1, hop);
    EXPECT_EQ(access.routeConstraint(), working);
    EXPECT_EQ(access.getVeltraneRouteConstraint(), storedChoice);
    // The personal route page loads on its own visit.
    EXPECT_FALSE(access.dataReady());
}

TEST_F(PlatformStateTest, StatusAndAddressesAreReadFromTheGlobalRouteTable)
{
    // Three kinds of entry: route 50, which the global table will know, route 51, which it will
    // not, and an entry without a route. Key 9, asked for below, does not exist at all and still
    // reads as inactive.
    putRoute(1, 50);
    putRoute(2, 51);
    putRoute(3, std::nullopt);
    EXPECT_TRUE(platform().areAllRoutesInactive());
    putGlobal(50, UserRouteStatus::RECONNECTING);

    EXPECT_EQ(platform().getRouteStatusByKey(1), UserRouteStatus::RECONNECTING);
    // The entry still holds a route, but the global table does not know it.
    EXPECT_EQ(platform().getRouteStatusByKey(2), UserRouteStatus::ROUTE_INACTIVE);
    EXPECT_EQ(platform().getRouteStatusByKey(3), UserRouteStatus::ROUTE_INACTIVE);
    EXPECT_EQ(platform().getRouteStatusByKey(9), UserRouteStatus::ROUTE_INACTIVE);
    EXPECT_EQ(platform().getRouteId(2), 51);
    EXPECT_EQ(platform().getRouteId(3), std::nullopt);
    EXPECT_EQ(platform().getConnectedNodeIP(NodeRole::pu1, 1), "10.0.0.50");
    EXPECT_EQ(platform().getConnectedNodeIP(NodeRole::pu2, 1), std::nullopt);
    EXPECT_EQ(platform().getConnectedNodeIP(NodeRole::pu1, 2), std::nullopt);
    EXPECT_TRUE(platform().isAnyRoutesActive());
    EXPECT_FALSE(platform().areAllRoutesInactive());

    // An inactive record still counts as present.
    putGlobal(50, UserRouteStatus::ROUTE_INACTIVE);
    EXPECT_TRUE(platform().isAnyRoutesActive());
}

TEST_F(PlatformStateTest, TickRulesAndBulkOffersFollowTheFirstTickedRoute)
{
    putRoute(1, 11);
    putRoute(2, std::nullopt);
    putRoute(3, std::nullopt);
    putGlobal(11, UserRouteStatus::ROUTE_ACTIVE);

    struct Row {
        QList<qint64> ticks;
        bool inactiveRecord;
        std::array<bool, 3> selectable;
        MultirouteSelectionStatus offer;
    };
    using M = MultirouteSelectionStatus;
    // The first ticked route sets the direction. With running route 1 first only running routes
    // stay selectable, and with stopped route 2 first only stopped ones. The same three keys
    // therefore give different selectable boxes as 1, 2, 3 and as 2, 3, 1.
    const Row rows[] = {
        {{}, false, {true, true, true}, M::connectAll},
        {{1}, false, {true, false, false}, M::disconnectSelected},
        {{2}, false, {false, true, true}, M::connectSelected},
        {{3, 2}, false, {false, true, true}, M::connectSelected},
        {{1, 2, 3}, false, {true, false, false}, M::disconnectAll},
        {{1, 2, 3}, true, {true, false, false}, M::connectAll},
        {{2, 3, 1}, true, {false, true, true}, M::connectAll},
    };
    for (const Row &row : rows) {
        platform().clearcheckBox();
        // Ticking applies no rule of its own, so rows can combine running and stopped routes,
        // which canSelectCheckbox would not offer.
        for (const qint64 key : row.ticks)
            platform().setRouteTicked(key, true);
        // Route 12 belongs to none of the entries, yet with all three ticked its status alone
        // turns disconnectAll into connectAll while route 11 is still active. The offer for a full
        // selection thus depends on records outside the list. It is written in both branches to
        // overwrite the previous row's status.
        if (row.inactiveRecord)
            putGlobal(12, UserRouteStatus::ROUTE_INACTIVE);
        else
            putGlobal(12, UserRouteStatus::ROUTE_ACTIVE);
        const std::string name = QString::number(row.ticks.size()).toStdString();
        for (qint64 key = 1; key <= 3; ++key)
            EXPECT_EQ(platform().canSelectCheckbox(key), row.selectable[std::size_t(key - 1)])
                << name << " key " << key;
        EXPECT_EQ(platform().getButtonMessage(), row.offer) << name;
        EXPECT_EQ(platform().isMultipleRoutesSelected(), !row.ticks.isEmpty());
    }

    // Replaces the ticks 2, 3, 1 left by the last row. While route 11 is active the running routes
    // are picked, which is key 1; with the global table emptied nothing runs, and all three keys
    // are picked.
    platform().getselectedRouteIndicesForConnectDisconnect();
    EXPECT_EQ(platform().selectedRouteKeys(), QList<qint64> {1});
    global().reset();
    platform().getselectedRouteIndicesForConnectDisconnect();
    EXPECT_EQ(platform().selectedRouteKeys(), (QList<qint64> {1, 2, 3}));
    EXPECT_EQ(platform().getButtonMessage(), MultirouteSelectionStatus::connectAll);
}

TEST_F(PlatformStateTest, ConnectsAndDisconnectsOneRouteThroughTheDaemon)
{
    const qint64 key = create(QStringLiteral("web"), QStringLiteral(R"([{"name": "web", "dport": [443]}])"));
    // The same call starts and stops: it starts here because the entry has no running route, and
    // the second call below stops the route this one started.
    runTask(platform().connectOrDisconnect(screen(), key));
    const std::optional<qint64> routeId = platform().getRouteId(key);
    ASSERT_TRUE(routeId);
    EXPECT_GT(*routeId, 0);
    EXPECT_EQ(global().applicationMode(), ApplicationMode::shroudPlatform);
    EXPECT_TRUE(global().platformRouteStarted());
    ASSERT_TRUE(stored().value(key).route);
    EXPECT_EQ(stored().value(key).route->id, *routeId);

    // Status events bring the daemon's record of the route into the entry.
    ASSERT_TRUE(reaches(key, UserRouteStatus::ROUTE_ACTIVE));
    // Waited for separately, since getRouteStatusByKey reads the global table and the entry's own
    // copy may follow later. The route can be dereferenced because the start has already recorded
    // it.
    ASSERT_TRUE(waitUntil(
        [&] { return platform().platformRoutes().value(key).route->status == UserRouteStatus::ROUTE_ACTIVE; }));
    EXPECT_TRUE(platform().getConnectedNodeIP(NodeRole::holo, key).has_value());

    runTask(platform().connectOrDisconnect(screen(), key));
    // The list has dropped the route by the time the stop returns, but the daemon's store and its
    // route status may lag behind, so those two are waited for.
    EXPECT_FALSE(platform().platformRoutes().value(key).route);
    ASSERT_TRUE(waitUntil([&] { return !stored().value(key).route; }));
    EXPECT_EQ(platform().getRouteStatusByKey(key), UserRouteStatus::ROUTE_INACTIVE);
    ASSERT_TRUE(waitUntil([&] { return m_daemon.routeStatus(int(*routeId)) == "ROUTE_INACTIVE"; }));
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'\n').toStdString();
}

TEST_F(PlatformStateTest, RefusedStartsAndDuplicatedNodesAreShown)
{
    // A start the daemon refuses (route id -1) is a failed start: nothing recorded, the error shown.
    const qint64 refused = create(QStringLiteral("elsewhere"), {}, QStringLiteral("gone_source"));
    runTask(platform().connectOrDisconnect(screen(), refused));
    EXPECT_EQ(m_alerts, QStringList {"The route could not be started."});
    EXPECT_EQ(platform().getRouteId(refused), std::nullopt);
    EXPECT_FALSE(stored().value(refused).route);
    // The -1 is an answer and not an id. Kept in the table or the entry, it would count as a route
    // that could later be looked up or stopped.
    EXPECT_FALSE(global().routeTable().value(-1));
    EXPECT_EQ(global().routeTable().getTotalActiveRoutes(), 0);
    EXPECT_EQ(platform().getRouteStatusByKey(refused), UserRouteStatus::ROUTE_INACTIVE);
    EXPECT_FALSE(platform().isAnyRoutesActive());
    EXPECT_FALSE(global().platformRouteStarted());
    m_alerts.clear();

    VeltraneRouteConstraint twice;
    // The same address in two roles is what makes the start fail as duplicated.
    twice.pu1.ip = twice.pu2.ip = QStringLiteral("203.0.113.9");
    platform().setTempRouteConstraint(twice);
    const qint64 duplicated = create(QStringLiteral("twice"));
    // The table is emptied and the mode set to the other one, so the checks below show that the
    // refused start records no route but does switch the mode.
    global().reset();
    global().setApplicationMode(ApplicationMode::umbralAccess);
    runTask(platform().connectOrDisconnect(screen(), duplicated));
    EXPECT_EQ(m_alerts, QStringList {"Error: You have duplicated nodes"});
    EXPECT_TRUE(global().routeTable().isEmpty());
    EXPECT_EQ(global().applicationMode(), ApplicationMode::shroudPlatform);

    // A closed screen is told nothing.
    m_alerts.clear();
    // A default ScreenContext stands for the closed screen. The start fails on the same duplicated
    // nodes, so the missing alert is due to the screen and not to a success.
    runTask(platform().connectOrDisconnect(ScreenContext(), duplicated));
    EXPECT_TRUE(m_alerts.isEmpty());
}

TEST_F(PlatformStateTest, BulkActionsStartInTickOrderAndAFullStopAlsoStopsHiddenRoutes)
{
    for (const char *name : {"one", "two", "three"})
        create(QString::fromUtf8(name));
    // Nothing runs yet, so this ticks all three routes and the bulk action becomes a start.
    platform().getselectedRouteIndicesForConnectDisconnect();
    runTask(platform().connectOrDisconnectMutlipleRoutes(screen()));
    platform().clearcheckBox();
    for (qint64 key = 1; key <= 3; ++key)
        ASSERT_TRUE(reaches(key, UserRouteStatus::ROUTE_ACTIVE)) << key;
    // The ids grow in the order of the starts, so comparing them proves the order without watching
    // the requests.
    EXPECT_LT(*platform().getRouteId(1), *platform().getRouteId(2));
    EXPECT_LT(*platform().getRouteId(2), *platform().getRouteId(3));
    EXPECT_EQ(global().routeTable().getTotalActiveRoutes(), 3);

    const int hidden = m_daemon.startPrivacyRoute();
    // The hidden route has no entry in the platform list. It has to be known in the global table
    // before the stops, or its survival of the partial stop would prove little.
    ASSERT_TRUE(waitUntil([&] { return global().routeStatus(hidden) == UserRouteStatus::ROUTE_ACTIVE; }));

    // Two of three ticked: the hidden route stays.
    platform().setRouteTicked(3, true);
    platform().setRouteTicked(2, true);
    EXPECT_EQ(platform().getButtonMessage(), MultirouteSelectionStatus::disconnectSelected);
    runTask(platform().connectOrDisconnectMutlipleRoutes(screen()));
    platform().clearcheckBox();
    ASSERT_TRUE(reaches(2, UserRouteStatus::ROUTE_INACTIVE));
    ASSERT_TRUE(reaches(3, UserRouteStatus::ROUTE_INACTIVE));
    EXPECT_EQ(m_daemon.routeStatus(hidden), "ROUTE_ACTIVE");

    // Every route ticked: the hidden route is stopped too.
    CapturedStdout log;
    platform().getselectedRouteIndicesForConnectDisconnect();
    // Routes 2 and 3 have stopped, so only the running one is picked. The other two are ticked by
    // hand to make the selection full, which is what extends the stop to the hidden route.
    EXPECT_EQ(platform().selectedRouteKeys(), QList<qint64> {1});
    for (const int key : {2, 3})
        platform().setRouteTicked(key, true);
    runTask(platform().connectOrDisconnectMutlipleRoutes(screen()));
    ASSERT_TRUE(waitUntil([&] { return m_daemon.routeStatus(hidden) == "ROUTE_INACTIVE"; }));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Stop hidden route with id %1").arg(hidden)));
    EXPECT_TRUE(reaches(1, UserRouteStatus::ROUTE_INACTIVE));
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'\n').toStdString();
}

// A second press of the bulk button while the first walk runs is ignored: each route is started once
// and none is stopped again.
TEST_F(PlatformStateTest, ADoublePressOfTheBulkButtonWalksTheTicksOnce)
{
    for (const char *name : {"one", "two", "three"})
        create(QString::fromUtf8(name));
    platform().getselectedRouteIndicesForConnectDisconnect();
    QCoro::Task<> first = platform().connectOrDisconnectMutlipleRoutes(screen());
    // Already busy before the task is awaited, since the walk begins with the call. A second press
    // therefore finds the flag set however soon it comes.
    EXPECT_TRUE(platform().bulkBusy());
    // Lets the first walk get past its beginning, so the second press does not merely coincide
    // with its start.
    QTest::qWait(120);
    runTask(platform().connectOrDisconnectMutlipleRoutes(screen()));
    runTask(std::move(first));
    EXPECT_FALSE(platform().bulkBusy());
    platform().clearcheckBox();
    for (qint64 key = 1; key <= 3; ++key)
        ASSERT_TRUE(reaches(key, UserRouteStatus::ROUTE_ACTIVE)) << key;
    // A second walk's starts or stops could report late, so the counts are taken after a pause.
    // The daemon's own list is counted too, as a route started twice would leave more than three
    // there.
    QTest::qWait(200);
    EXPECT_EQ(global().routeTable().getTotalActiveRoutes(), 3);
    EXPECT_EQ(m_daemon.routes().size(), 3u);
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'\n').toStdString();
}

TEST_F(PlatformStateTest, AnEngineErrorInTheMiddleOfABulkStartEndsTheWalk)
{
    for (const char *name : {"one", "two", "three"})
        create(QString::fromUtf8(name));
    // The second start fails at its first request, well before the third step.
    platform().setBulkStep(std::chrono::seconds(1));
    // The first such request, made for route 1, is let through and the next one fails, which is
    // the one made for route 2.
    m_daemon.failNext("save_application_mode", 1, 1);
    platform().getselectedRouteIndicesForConnectDisconnect();
    runTask(platform().connectOrDisconnectMutlipleRoutes(screen()));

    EXPECT_EQ(m_alerts, (QStringList {"Error: planned failure", "Unknown error, please try again."}));
    // Only the failed route has lost its tick. Route 3 keeps its own although it was never
    // started, so the user can still act on it.
    EXPECT_EQ(platform().selectedRouteKeys(), (QList<qint64> {1, 3}));
    // The walk does not wait for the starts it set off, so the first one may still be on its way.
    EXPECT_TRUE(waitUntil([] { return platform().getRouteId(1).has_value(); }));
    EXPECT_FALSE(platform().getRouteId(2).has_value());
    EXPECT_FALSE(platform().getRouteId(3).has_value());
}

// The daemon keeps a user's platform routes only while someone is signed in, so the sign-out deletes
// them first.
// The list goes with the user, also when a route of it reports its stop meanwhile.
TEST_F(PlatformStateTest, SignOutDeletesThePlatformRoutesWhileStillSignedIn)
{
    const qint64 key = create(QStringLiteral("office"));
    ASSERT_EQ(stored().size(), 1);
    // The route runs during the sign-out, so its stop can be reported while the list is being
    // deleted; a late report must not bring the entry back.
    runTask(platform().connectOrDisconnect(screen(), key));
    ASSERT_TRUE(reaches(key, UserRouteStatus::ROUTE_ACTIVE));
    CapturedStdout log;
    runTask(VeltraneApplication::instance().signOut());
    EXPECT_TRUE(platform().platformRoutes().isEmpty());
    EXPECT_EQ(auth().status(), AuthStatus::loggedOut);
    EXPECT_EQ(router().currentRoute(), AppRoute::signin);
    ASSERT_TRUE(waitUntil([] { return !auth().user(); }));

    // The same user signs in again because the routes can be read only then. An empty list now
    // means that they were deleted, and not that nobody was there to ask for them.
    SignInFlow signIn([] { return AuthProvider::instance().reloadUser(); });
    runTask(signIn.signInWithPassword(QStringLiteral("ada@veltrane.example"), QStringLiteral("analytical-engine")));
    ASSERT_EQ(auth().status(), AuthStatus::loggedIn);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(log.text().contains(QStringLiteral("nobody awaited")));
}

TEST_F(PlatformStateTest, StatusEventOfAnotherRouteOnlyNotifies)
{
    // The entry holds route 40 and the event is about route 41, so no entry may change, while
    // listeners are still told once because the global state they show may have.
    putRoute(1, 40);
    int notified = 0;
    // Kept so that it can be cut before the test ends: the provider lives on, and the lambda
    // refers to a local counter.
    const QMetaObject::Connection counting
        = QObject::connect(&platform(), &ShroudPlatformProvider::changed, [&] { ++notified; });
    VeltraneRoute other;
    other.id = 41;
    other.status = UserRouteStatus::ROUTE_ACTIVE;
    const auto before = platform().platformRoutes();
    runTask(platform().onStatusChanged(other));
    QObject::disconnect(counting);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(platform().platformRoutes(), before);
}

TEST_F(PlatformStateTest, OptionsAreStoredAndResetKeepsRoutesTicksAndOptions)
{
    platform().setAutoRetry(true);
    platform().setKillSwitch(true);
    EXPECT_TRUE(VeltranePreferences::getKillSwitch());
    // Turning auto retry off takes the kill switch with it, in the provider as well as in the
    // stored preferences, so the switch never stays on without the retry it was set with.
    platform().setAutoRetry(false);
    EXPECT_FALSE(platform().killSwitch());
    EXPECT_FALSE(VeltranePreferences::getKillSwitch());
    EXPECT_FALSE(VeltranePreferences::getAutoReconnect());

    putRoute(1, std::nullopt);
    platform().setRouteTicked(1, true);
    platform().setAutoRetry(true);
    platform().setFilterNameText(QStringLiteral("typed"));
    platform().setDataSourceConstarint(QStringLiteral("syslog_forwarder"));
    // The reset concerns the editor alone. Routes, ticks and options belong to the list and the
    // user's settings, so leaving the editor must not lose them.
    platform().reset();
    EXPECT_TRUE(platform().filterNameText().isEmpty());
    EXPECT_TRUE(platform().selectedDataSource().isEmpty());
    EXPECT_EQ(platform().platformRoutes().keys(), QList<qint64> {1});
    EXPECT_EQ(platform().selectedRouteKeys(), QList<qint64> {1});
    EXPECT_TRUE(platform().autoReconnect());
}

} // namespace
