// The client's own link (transport, channels, service client, records) against the stand-in daemon.

#include "sim_daemon_fixture.h"

#include "app/rpc_client/rpc_client.h"
#include "config/config.h"
#include "runtime/rpc_desktop_linux.h"
#include "shared/rpc_procedure_requests.h"
#include "shared/rpc_procedure_responses.h"

#include <QCoreApplication>

namespace {

using json = nlohmann::ordered_json;

class ClientLink : public SimDaemonTest {
protected:
    void SetUp() override
    {
        startDaemon();
        runTask(m_client.start(std::make_shared<RPCTransportLinux>(socketPath())));
        m_client.routeStatusEvent().subscribe([this](const UserRouteEventArgs &event) { m_events.push_back(event); });
    }

    void TearDown() override
    {
        m_client.reset();
        releaseRetiredConnections();
    }

    // A reset client hands its old connection to the event loop to be released; that must happen
    // while the application still runs.
    static void releaseRetiredConnections()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Sends `request` and reads the answer into the record of its procedure.
    template <typename Response> std::unique_ptr<Response> call(const IProcedureRequest &request)
    {
        return parseRPCResponseAs<Response>(request.name(), runTask(m_client._makeRPCRequest(request)));
    }

    void signIn()
    {
        const auto answer = call<PUserLoginResponse>(
            PUserLoginRequest(QStringLiteral("ada@veltrane.example"), QStringLiteral("analytical-engine")));
        ASSERT_TRUE(answer->result.value.has_value());
    }

    std::vector<UserRouteStatus> statusesOf(qint64 routeId) const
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
    const auto info = call<PServiceInfoResponse>(PServiceInfoRequest());
    EXPECT_EQ(info->result.ciCommitSHA, QString::fromLatin1(Config::CI_COMMIT_SHA));
    EXPECT_FALSE(info->result.preBootError);
    EXPECT_TRUE(call<PGetAllRoutesResponse>(PGetAllRoutesRequest())->result.isEmpty());
    EXPECT_EQ(call<PGetApplicationModeResponse>(PGetApplicationModeRequest())->result, ApplicationMode::umbralAccess);
    try {
        call<PUserInfoResponse>(PUserInfoRequest());
        FAIL() << "signed in without a sign-in";
    } catch (const VeltraneAPIException &error) {
        EXPECT_EQ(error.code(), VeltraneAPIError::ERR_AUTH_REQUIRED);
    }
}

TEST_F(ClientLink, ReadsEveryAnswerWithTheClientsRecords)
{
    signIn();
    EXPECT_EQ(call<PUserInfoResponse>(PUserInfoRequest())->result.name, QStringLiteral("Ada Lovelace"));
    std::size_t nodes = 0;
    for (const VeltraneNodeCompat kind :
        {VeltraneNodeCompat::pu, VeltraneNodeCompat::master, VeltraneNodeCompat::zurazavu})
        nodes += call<PGetNodeListResponse>(PGetNodeListRequest(kind))->result.size();
    EXPECT_GT(nodes, 40u);
    EXPECT_TRUE(call<PGetDataSourceResponse>(PGetDataSourceRequest())
                    ->result.contains(QStringLiteral("local_traffic_capture")));
    EXPECT_EQ(call<PUserAccessesResponse>(PUserAccessesRequest())->result.size(), 4);
    EXPECT_EQ(call<PGetLatestVersionResponse>(PGetLatestVersionRequest())->result.tag, QStringLiteral("1.0.0"));
    EXPECT_FALSE(call<PGetLogResponse>(PGetLogRequest())->result.content.isEmpty());

    const SDKConfig config {SDKLogLevel::Debug, 5150};
    call<PSetSDKConfigResponse>(PSetSDKConfigRequest(config));
    EXPECT_EQ(call<PGetSDKConfigResponse>(PGetSDKConfigRequest())->result, config);
    call<PSaveApplicationModeResponse>(PSaveApplicationModeRequest(ApplicationMode::umbralServices));
    EXPECT_EQ(call<PGetApplicationModeResponse>(PGetApplicationModeRequest())->result, ApplicationMode::umbralServices);
}

TEST_F(ClientLink, FollowsAPersonalRouteThroughItsEvents)
{
    signIn();
    call<PSetConnSettingsResponse>(PSetConnSettingsRequest(VeltraneSDKConnSettings(true, true)));
    const qint64 routeId = call<PStartRouteResponse>(PStartRouteRequest(VeltraneRouteConstraint()))->result.routeId;
    ASSERT_TRUE(waitUntil([&] { return statusesOf(routeId).size() == 2; }));
    const auto route = call<PGetRouteResponse>(PGetRouteRequest(routeId))->result;
    ASSERT_TRUE(route);
    EXPECT_EQ(route->status, UserRouteStatus::ROUTE_ACTIVE);
    for (const NodeRole role : kNodeRoles)
        EXPECT_TRUE(route->address(role)) << toString(role);

    SimTestClient &controlChannel = connectControl();
    EXPECT_EQ(control(controlChannel, "link-loss " + std::to_string(routeId)), "ok");
    ASSERT_TRUE(waitUntil([&] { return statusesOf(routeId).size() == 4; }));
    call<PStopRouteResponse>(PStopRouteRequest(routeId));
    ASSERT_TRUE(waitUntil([&] { return statusesOf(routeId).size() == 6; }));
    EXPECT_EQ(statusesOf(routeId),
        (std::vector<UserRouteStatus> {UserRouteStatus::PENDING_START, UserRouteStatus::ROUTE_ACTIVE,
            UserRouteStatus::RECONNECTING_WITH_KILLSW, UserRouteStatus::ROUTE_ACTIVE, UserRouteStatus::PENDING_STOP,
            UserRouteStatus::ROUTE_INACTIVE}));
}

TEST_F(ClientLink, RaisesTheErrorTypeOfEachErrorClass)
{
    signIn();
    VeltraneRouteConstraint impossible;
    impossible.pr.country = QStringLiteral("Japan");
    try {
        call<PStartRouteResponse>(PStartRouteRequest(impossible));
        FAIL() << "no error";
    } catch (const VeltraneAPIException &error) {
        EXPECT_EQ(error.code(), VeltraneAPIError::ERR_NOT_ENOUGH_NODES);
    }
    try {
        call<PStopRouteResponse>(PStopRouteRequest(404));
        FAIL() << "no error";
    } catch (const VeltraneSDKException &error) {
        EXPECT_EQ(error.code(), VeltraneSDKError::internal_error);
    }
    SimTestClient &controlChannel = connectControl();
    EXPECT_EQ(control(controlChannel, R"(fail get_data_source 1 generic {"error":"capture driver missing"})"), "ok");
    try {
        call<PGetDataSourceResponse>(PGetDataSourceRequest());
        FAIL() << "no error";
    } catch (const VeltraneServiceError &error) {
        EXPECT_EQ(error.error(), QStringLiteral("capture driver missing"));
        EXPECT_EQ(error.stack(), QStringLiteral("Unknown stack trace"));
    }
}

TEST_F(ClientLink, SignsInWithASecondFactorAndBySingleSignOn)
{
    const auto challenge = call<PUserLoginResponse>(
        PUserLoginRequest(QStringLiteral("grace@veltrane.example"), QStringLiteral("compile-it-1952")));
    ASSERT_TRUE(challenge->result.mfaId);
    EXPECT_EQ(challenge->result.mfaTypes, QStringList {QStringLiteral("totp")});
    const auto done
        = call<PUserResponseMFAResponse>(PUserResponseMFARequest(*challenge->result.mfaId, QStringLiteral("000000")));
    EXPECT_TRUE(done->result.value);

    const auto session
        = call<PUserLoginWithSSOResponse>(PUserLoginWithSSORequest(QStringLiteral("alan@bletchley.example")));
    std::optional<PlatformSigninResponse> signedIn;
    for (int poll = 0; poll < 5 && !signedIn; ++poll)
        signedIn
            = call<PUserSSOGetTokenResponse>(PUserSSOGetTokenRequest(session->result.ssoSessionId))->result.response;
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(call<PUserInfoResponse>(PUserInfoRequest())->result.name, QStringLiteral("Alan Turing"));
}

TEST_F(ClientLink, StoresPlatformRoutesAsTheClientWritesThem)
{
    VeltranePlatformRouteConstraint definition;
    definition.id = 3;
    definition.dataSource = QStringLiteral("local_traffic_capture");
    definition.dataSourceFilter = QStringLiteral("udp");
    definition.refreshPeriod = QStringLiteral("Off");
    definition.startOnBoot = true;
    definition.veltraneRouteConstraint.ps1.continent = QStringLiteral("Europe");
    call<PSetPlatformRoutesResponse>(PSetPlatformRoutesRequest(SetPlatformConstraintCommand::add, definition, 3));
    call<PSetPlatformRoutesResponse>(PSetPlatformRoutesRequest(SetPlatformConstraintCommand::add, definition, 10));
    call<PSetPlatformRoutesResponse>(PSetPlatformRoutesRequest(SetPlatformConstraintCommand::delete_, std::nullopt, 3));
    const auto stored = call<PGetPlatformRoutesResponse>(PGetPlatformRoutesRequest())->result;
    ASSERT_EQ(stored.keys(), QList<qint64> {10});
    EXPECT_EQ(stored.value(10), definition);

    signIn();
    const qint64 routeId
        = call<PStartUserRouteInfoFromConfigResponse>(PStartUserRouteInfoFromConfigRequest(definition))->result.routeId;
    EXPECT_GT(routeId, 0);
}

TEST_F(ClientLink, LosesTheConnectionOnceWhenTheDaemonRestartsAndConnectsAgain)
{
    int lost = 0;
    m_client.setConnectionLostHandler([&] { ++lost; });
    call<PRestartServiceResponse>(PRestartServiceRequest());
    ASSERT_TRUE(waitUntil([&] { return lost == 1; }));

    RPCClient again;
    EXPECT_TRUE(waitUntil(
        [&] {
            try {
                runTask(again.start(std::make_shared<RPCTransportLinux>(socketPath())));
                return true;
            } catch (const std::exception &) {
                return false;
            }
        },
        std::chrono::seconds(3)));
    const auto info = parseRPCResponseAs<PServiceInfoResponse>(
        RPCProcedureName::get_service_info, runTask(again._makeRPCRequest(PServiceInfoRequest())));
    EXPECT_EQ(info->result.ciCommitSHA, QString::fromLatin1(Config::CI_COMMIT_SHA));
    EXPECT_EQ(lost, 1);
    again.reset();
    releaseRetiredConnections();
}

} // namespace
