// The client's own service link (transport, channels, service client, records) against the stand-in
// daemon: the integration tests of the link.

#include "sim_daemon_fixture.h"

#include "app/rpc_client/rpc_client.h"
#include "config/config.h"
#include "runtime/rpc_desktop_linux.h"

#include <QCoreApplication>

namespace {

// Runs the real RPCClient over its Linux transport against the daemon of the fixture and records
// the route events it raises.
class ClientLink : public SimDaemonTest {
protected:
    void SetUp() override
    {
        startDaemon();
        // The daemon must already be listening, because the client connects during start. The
        // subscription follows before any test starts a route, so no status of such a route is
        // missed.
        runTask(m_client.start(std::make_shared<RPCTransportLinux>(socketPath())));
        m_client.routeStatusEvent().subscribe([this](const UserRouteEventArgs &event) { m_events.push_back(event); });
    }

    void TearDown() override
    {
        // Done here and not in a destructor, so the client lets go while the daemon is still
        // running and m_events still exists.
        m_client.reset();
        releaseRetiredConnections();
    }

    // A reset client hands its old connection to the event loop to be released; that must happen
    // while the application still runs.
    static void releaseRetiredConnections()
    {
        // Two passes are needed: the first delivers ordinary posted events, which may themselves
        // schedule deletions. Qt can hold deferred deletions back in a plain call made outside an
        // event loop, so the second call names that event type.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Hides the fixture's signIn, which works on a raw client. A failed assertion ends this helper
    // but not the test that called it.
    void signIn()
    {
        const PlatformSigninResponse answer
            = runTask(m_client.userSignin(QStringLiteral("ada@veltrane.example"), QStringLiteral("analytical-engine")));
        ASSERT_TRUE(answer.value.has_value());
    }

    // The statuses of one route in the order their events arrived, repeats included.
    std::vector<UserRouteStatus> statusesOf(int routeId) const
    {
        std::vector<UserRouteStatus> statuses;
        for (const UserRouteEventArgs &event : m_events) {
            if (event.routeId == routeId)
                statuses.push_back(event.status);
        }
        return statuses;
    }

    RPCClient m_client;
    std::vector<UserRouteEventArgs> m_events;
};

TEST_F(ClientLink, BootsAgainstTheDaemonOfTheSameBuild)
{
    const ServiceInfo info = runTask(m_client.getServiceInfo());
    // The daemon must report the commit this test was built from.
    EXPECT_EQ(info.ciCommitSHA, QString::fromLatin1(Config::CI_COMMIT_SHA));
    EXPECT_FALSE(info.preBootError);
    EXPECT_TRUE(runTask(m_client.getAllRoutes()).isEmpty());
    EXPECT_EQ(runTask(m_client.getApplicationMode()), ApplicationMode::umbralAccess);
    try {
        runTask(m_client.getCurrentUser());
        FAIL() << "signed in without a sign-in";
    } catch (const VeltraneAPIException &error) {
        EXPECT_EQ(error.code(), VeltraneAPIError::ERR_AUTH_REQUIRED);
    }
}

TEST_F(ClientLink, ReadsEveryAnswerWithTheClientsRecords)
{
    signIn();
    EXPECT_EQ(runTask(m_client.getCurrentUser()).name, QStringLiteral("Ada Lovelace"));
    // A node that belongs to two lists is counted twice in this sum.
    const auto nodes = runTask(m_client.getListVnodes()).size() + runTask(m_client.getListMaster()).size()
        + runTask(m_client.getListHolo()).size();
    EXPECT_GT(nodes, 40);
    EXPECT_TRUE(runTask(m_client.getDataSources()).contains(QStringLiteral("local_traffic_capture")));
    EXPECT_EQ(runTask(m_client.getUserUmbralServices()).size(), 4);
    EXPECT_EQ(runTask(m_client.getLatestVersion()).tag, QStringLiteral("1.0.0"));
    EXPECT_FALSE(runTask(m_client.getServiceLog()).content.isEmpty());

    const SDKConfig config {SDKLogLevel::Debug, 5150};
    runTask(m_client.setSDKConfig(config));
    EXPECT_EQ(runTask(m_client.getSDKConfig()), config);
    // Differs from the mode a fresh daemon reports, umbralAccess, so reading it back proves that
    // the change was stored.
    runTask(m_client.saveApplicationMode(ApplicationMode::umbralServices));
    EXPECT_EQ(runTask(m_client.getApplicationMode()), ApplicationMode::umbralServices);
}

TEST_F(ClientLink, FollowsAPersonalRouteThroughItsEvents)
{
    signIn();
    runTask(m_client.setConnectionSettings(VeltraneSDKConnSettings(true, true)));
    const int routeId = int(runTask(m_client.startPrivacyRoute(VeltraneRouteConstraint())).routeId);
    // The waits go by the number of events, not by the latest status. ROUTE_ACTIVE occurs twice in
    // this sequence, so waiting for it after the link loss could succeed on the old event, before
    // reconnecting has begun. The counts are 2 after the start, 4 after the loss and recovery, and
    // 6 after the stop.
    ASSERT_TRUE(waitUntil([&] { return statusesOf(routeId).size() == 2; }));
    const auto route = runTask(m_client.getRoute(routeId));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->status, UserRouteStatus::ROUTE_ACTIVE);
    for (const NodeRole role : kNodeRoles)
        EXPECT_TRUE(route->address(role)) << toString(role);

    SimTestClient &controlChannel = connectControl();
    // The loss is triggered over the control socket, so the client learns of it through its events
    // alone.
    EXPECT_EQ(control(controlChannel, "link-loss " + std::to_string(routeId)), "ok");
    ASSERT_TRUE(waitUntil([&] { return statusesOf(routeId).size() == 4; }));
    runTask(m_client.stopAllRoutes());
    ASSERT_TRUE(waitUntil([&] { return statusesOf(routeId).size() == 6; }));
    EXPECT_EQ(statusesOf(routeId),
        (std::vector<UserRouteStatus> {UserRouteStatus::PENDING_START, UserRouteStatus::ROUTE_ACTIVE,
            UserRouteStatus::RECONNECTING_WITH_KILLSW, UserRouteStatus::ROUTE_ACTIVE, UserRouteStatus::PENDING_STOP,
            UserRouteStatus::ROUTE_INACTIVE}));
    // A stopped route can still be looked up until this call removes it.
    runTask(m_client.clearInactiveRoutes());
    EXPECT_FALSE(runTask(m_client.getRoute(routeId)));
}

TEST_F(ClientLink, ReachesAServiceThroughATunnel)
{
    signIn();
    const QList<VeltraneTenantAccess> services = runTask(m_client.getUserUmbralServices());
    ASSERT_FALSE(services.isEmpty());
    // The tunnel below goes to the first service, so the test depends on the scenario listing an
    // active one there.
    ASSERT_TRUE(services.front().active);
    const int routeId = int(runTask(m_client.startTunnelRoute(services.front())).routeId);
    // Mode and service can be read as soon as the start has been answered, so there is no wait for
    // the route to become active.
    const auto route = runTask(m_client.getRoute(routeId));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->mode, VeltraneMode::tunnel);
    // Compares the whole record, which shows that the service survives the trip to the daemon and
    // back.
    EXPECT_EQ(route->service, services.front());
}

TEST_F(ClientLink, RaisesTheErrorTypeOfEachErrorClass)
{
    signIn();
    VeltraneRouteConstraint impossible;
    // No route can be built with this country in the pr position, so the start is refused by a
    // platform error.
    impossible.pr.country = QStringLiteral("Japan");
    try {
        runTask(m_client.startPrivacyRoute(impossible));
        FAIL() << "no error";
    } catch (const VeltraneAPIException &error) {
        EXPECT_EQ(error.code(), VeltraneAPIError::ERR_NOT_ENOUGH_NODES);
    }
    try {
        // No route has this id, and the daemon answers with an SDK error instead of ignoring the
        // request.
        runTask(m_client.stopRoute(404));
        FAIL() << "no error";
    } catch (const VeltraneSDKException &error) {
        EXPECT_EQ(error.code(), VeltraneSDKError::internal_error);
    }
    SimTestClient &controlChannel = connectControl();
    // Makes the next get_data_source fail with the given JSON. It has an error text but no stack,
    // so the client has to supply the stack text checked below.
    EXPECT_EQ(control(controlChannel, R"(fail get_data_source 1 generic {"error":"capture driver missing"})"), "ok");
    try {
        runTask(m_client.getDataSources());
        FAIL() << "no error";
    } catch (const VeltraneServiceError &error) {
        EXPECT_EQ(error.error(), QStringLiteral("capture driver missing"));
        EXPECT_EQ(error.stack(), QStringLiteral("Unknown stack trace"));
    }
}

TEST_F(ClientLink, SignsInWithASecondFactorAndBySingleSignOn)
{
    const PlatformSigninResponse challenge
        = runTask(m_client.userSignin(QStringLiteral("grace@veltrane.example"), QStringLiteral("compile-it-1952")));
    ASSERT_TRUE(challenge.mfaId);
    EXPECT_EQ(challenge.mfaTypes, QStringList {QStringLiteral("totp")});
    // Accepted because the fixture's scenario sets this as its fixed test code.
    EXPECT_TRUE(runTask(m_client.userResponseMFA(*challenge.mfaId, QStringLiteral("000000"))).value);

    const SSOSession session = runTask(m_client.userSSOLogin(QStringLiteral("alan@bletchley.example")));
    std::optional<PlatformSigninResponse> signedIn;
    // An unfinished poll leaves response empty. The scenario completes on the third poll, and the
    // limit of 5 keeps a session that does not finish from looping forever.
    for (int poll = 0; poll < 5 && !signedIn; ++poll)
        signedIn = runTask(m_client.userSSOGetToken(session.ssoSessionId)).response;
    ASSERT_TRUE(signedIn);
    // Single sign-on replaces the user who signed in above, without a sign-out in between.
    EXPECT_EQ(runTask(m_client.getCurrentUser()).name, QStringLiteral("Alan Turing"));
    runTask(m_client.userSignout());
    EXPECT_THROW(runTask(m_client.getCurrentUser()), VeltraneAPIException);
}

TEST_F(ClientLink, StoresPlatformRoutesAsTheClientWritesThem)
{
    // Stored platform routes cannot be read before a sign-in.
    EXPECT_THROW(runTask(m_client.getPlatformRoute()), VeltraneAPIException);
    signIn();
    VeltranePlatformRouteConstraint definition;
    definition.id = 3;
    definition.dataSource = QStringLiteral("local_traffic_capture");
    definition.dataSourceFilter = QStringLiteral("udp");
    definition.startOnBoot = true;
    definition.veltraneRouteConstraint.ps1.continent = QStringLiteral("Europe");
    runTask(m_client.setPlatformRoute(SetPlatformConstraintCommand::add, definition, 3));
    // The same definition goes in under a second key, though its own id stays 3. This shows that
    // the last argument decides where a route is stored.
    runTask(m_client.setPlatformRoute(SetPlatformConstraintCommand::add, definition, 10));
    // Removes key 3 and needs no definition. Key 10 must survive with its contents unchanged.
    runTask(m_client.setPlatformRoute(SetPlatformConstraintCommand::delete_, std::nullopt, 3));
    const auto stored = runTask(m_client.getPlatformRoute());
    ASSERT_EQ(stored.keys(), QList<qint64> {10});
    EXPECT_EQ(stored.value(10), definition);

    EXPECT_GT(runTask(m_client.startPrivacyRouteFromConfig(definition)).routeId, 0);
    runTask(m_client.setPlatformRoute(SetPlatformConstraintCommand::deleteAll));
    EXPECT_TRUE(runTask(m_client.getPlatformRoute()).isEmpty());
}

TEST_F(ClientLink, LosesTheConnectionOnceWhenTheDaemonRestartsAndConnectsAgain)
{
    int lost = 0;
    m_client.setConnectionLostHandler([&] { ++lost; });
    runTask(m_client.restartService());
    // The count is checked again at the end, where it must still be 1: one restart reports one
    // loss, even after another client has connected.
    ASSERT_TRUE(waitUntil([&] { return lost == 1; }));

    // A separate client makes the new connection, so m_client keeps its lost state for the final
    // check.
    RPCClient again;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The scenario pauses 150 ms during a restart, and a start in that gap can throw.
            // Returning false lets waitUntil try again, for up to three seconds.
            try {
                runTask(again.start(std::make_shared<RPCTransportLinux>(socketPath())));
                return true;
            } catch (const std::exception &) {
                return false;
            }
        },
        std::chrono::seconds(3)));
    EXPECT_EQ(runTask(again.getServiceInfo()).ciCommitSHA, QString::fromLatin1(Config::CI_COMMIT_SHA));
    EXPECT_EQ(lost, 1);
    // This client is local to the test and TearDown does not know it, so its connection is
    // released here.
    again.reset();
    releaseRetiredConnections();
}

} // namespace
