/*
 * Puts a ServiceCard into chosen states through setService() and reads back its labels, buttons
 * and info dialog. The service records are built from JSON, so a test can vary just the online
 * flag, the address or the names. The route status settles what the connect button offers, while
 * Open needs both an active route and a usable address. For the web page test a UrlCatcher takes
 * the place of the browser.
 */
#include "app/components/vt_button.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_status_indicator.h"
#include "app/screens/main_page/umbral_service/service_card.h"
#include "support/click_at.h"

#include "support/url_catcher.h"

#include <QDesktopServices>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using Status = UserRouteStatus;
using Indicator = VTStatusIndicatorState;
using Type = VTButtonType;

// The default address is a usable one, so in tests that pass none Open depends on the route status
// alone.
VeltraneTenantAccess serviceOf(bool active, const char *localIP = "http://10.20.0.12/")
{
    return VeltraneTenantAccess(Json {{"_id", "s1"}, {"nickname", "Payroll"}, {"publicIP", "203.0.113.200"},
        {"localIP", localIP}, {"status", {{"active", active}}}, {"tenant", {{"name", "Bletchley"}}}});
}

// One row of the table: active and route go in, the rest is what the card must then show. A
// button's type and its enabled state are listed apart because a secondary button can still be
// pressed, as in the "Connecting..." row.
struct CardCase {
    bool active;
    Status route;
    const char *status;
    std::optional<Indicator> indicator; // none: the offline mark instead
    const char *connect;
    Type connectType;
    bool connectEnabled;
    bool openEnabled;
};

TEST(ServiceCard, ShowsTheRouteStatusAndOffersWhatFitsIt)
{
    // Offline replaces the status text whatever the route is, but not the connect label. Connect
    // is disabled only when the service is offline and its route inactive; an offline service with
    // an active route can still be disconnected. Open follows ROUTE_ACTIVE, even offline.
    const CardCase cases[] = {
        {true, Status::ROUTE_INACTIVE, "Disconnected", Indicator::inactive, "Connect", Type::primary, true, false},
        {true, Status::PENDING_START, "Connecting...", Indicator::loading, "Connecting...", Type::secondary, true,
            false},
        {true, Status::ROUTE_ACTIVE, "Connected", Indicator::active, "Disconnect", Type::secondary, true, true},
        {true, Status::PENDING_STOP, "Disconnecting...", Indicator::loading, "Disconnecting...", Type::secondary, true,
            false},
        {true, Status::RECONNECTING, "Reconnecting...", Indicator::loading, "Disconnect", Type::secondary, true, false},
        {true, Status::RECONNECTING_WITH_KILLSW, "Reconnecting...", Indicator::loading, "Disconnect", Type::secondary,
            true, false},
        {true, Status::PENDING_RECONNECTION, "Unknown state", Indicator::loading, "Unknown state", Type::secondary,
            true, false},
        {false, Status::ROUTE_INACTIVE, "Offline", std::nullopt, "Connect", Type::primary, false, false},
        {false, Status::ROUTE_ACTIVE, "Offline", std::nullopt, "Disconnect", Type::secondary, true, true},
        {false, Status::PENDING_START, "Offline", std::nullopt, "Connecting...", Type::secondary, true, false},
    };
    // One card goes through every state, as a card on screen does.
    ServiceCard card;
    for (const CardCase &row : cases) {
        SCOPED_TRACE(std::string(row.active ? "online " : "offline ") + std::string(toString(row.route)));
        card.setService(serviceOf(row.active), row.route);
        EXPECT_EQ(card.statusText(), QString::fromUtf8(row.status));
        // The card itself is never shown, so isVisible() would be false for both marks;
        // isVisibleTo() asks whether each would show along with the card.
        EXPECT_EQ(card.indicator()->isVisibleTo(&card), row.indicator.has_value());
        EXPECT_EQ(card.offlineMark()->isVisibleTo(&card), !row.indicator.has_value());
        if (row.indicator) {
            EXPECT_EQ(card.indicator()->state(), *row.indicator);
        }
        EXPECT_EQ(card.connectButton()->label(), QString::fromUtf8(row.connect));
        EXPECT_EQ(card.connectButton()->type(), row.connectType);
        EXPECT_EQ(card.connectButton()->isEnabled(), row.connectEnabled);
        EXPECT_EQ(card.openButton()->label(), QStringLiteral("Open"));
        EXPECT_EQ(card.openButton()->isEnabled(), row.openEnabled);
        // The table has no column for this type, because it follows from whether Open is enabled.
        EXPECT_EQ(card.openButton()->type(), row.openEnabled ? Type::primary : Type::secondary);
    }
    EXPECT_EQ(card.offlineMark()->icon(), MaterialIcon::close);
    EXPECT_EQ(card.infoButton()->accessibleName(), QStringLiteral("Service info"));
}

// The details name the address, or say there is none; a service without one has nothing to open.
TEST(ServiceCard, ServiceWithoutAnAddressIsShownWithoutOne)
{
    struct Row {
        const char *localIP;
        const char *line;
        bool openEnabled;
    };
    const Row rows[] = {
        {"http://10.20.0.12/", "Local URI: http://10.20.0.12/", true},
        {"fd00::12", "Local URI: http://[fd00::12]", true},
        {"not an address", "Local URI: no valid address", false},
        {"", "Local URI: no valid address", false},
        {"smb://10.20.0.12/share", "Local URI: no valid address", false},
        {"--help", "Local URI: no valid address", false},
        {"https://evil.example/phish", "Local URI: no valid address", false},
    };
    QWidget window;
    auto *card = new ServiceCard(&window);
    (new QVBoxLayout(&window))->addWidget(card);
    window.resize(400, 200);
    window.show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.localIP);
        // The route is active in every row, which leaves the address as the only thing that can
        // disable Open.
        card->setService(serviceOf(true, row.localIP), Status::ROUTE_ACTIVE);
        EXPECT_EQ(card->openButton()->isEnabled(), row.openEnabled);

        clickAt(card->infoButton());
        auto *dialog = window.findChild<VTModal *>();
        ASSERT_NE(dialog, nullptr);
        QStringList lines;
        // The address line is one label among several, so all texts are gathered and the wanted
        // one looked for; the joined list is printed on failure.
        for (const VTLabel *label : dialog->findChildren<VTLabel *>())
            lines << label->text();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(row.line))) << lines.join(u'|').toStdString();
        // Removed at once, or the next row's findChild() could return this dialog with the
        // previous address.
        delete dialog;
    }
}

// "Open" hands the browser the service's own web page: a bare address becomes one.
TEST(ServiceCard, OpenHandsTheServicesWebPageToTheBrowser)
{
    UrlCatcher catcher;
    // The handler is registered for the whole process, so it has to be unset before the catcher
    // goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    ServiceCard card;
    card.setService(serviceOf(true, "fd00::12"), Status::ROUTE_ACTIVE);
    QTest::mouseClick(card.openButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(catcher.seen, QList<QUrl> {QUrl(QStringLiteral("http://[fd00::12]"))});
}

// A megabyte of name and organisation shows as one elided line each, so the card keeps its size and
// its buttons; the names are whole in the tooltip and bounded in the details.
TEST(ServiceCard, HugeNamesAreElidedAndTheButtonsStayOnTheCard)
{
    // The markup at the front shows how each place treats it: the label must keep the tags as
    // literal text, while the tooltip must hold them escaped.
    const std::string huge = "<b>Pay</b>" + std::string(1024 * 1024, 'W');
    // Starts from a valid record and replaces just the two names, so nothing else can affect the
    // layout.
    Json json = serviceOf(true).toJson();
    json["nickname"] = huge;
    json["tenant"]["name"] = huge;
    QWidget window;
    auto *card = new ServiceCard(&window);
    window.resize(600, 400);
    // No layout manages the card in this window, so the test sizes it by hand, and does so again
    // once the huge names have been set.
    card->resize(560, card->sizeHint().height());
    window.show();
    card->setService(VeltraneTenantAccess(json), Status::ROUTE_ACTIVE);
    // Delivers pending layout requests, so that the size hints and button positions read below
    // belong to the new names.
    QCoreApplication::sendPostedEvents();
    card->resize(560, card->sizeHint().height());

    EXPECT_LT(card->sizeHint().height(), 200);
    EXPECT_LT(card->minimumSizeHint().width(), 600);
    for (const VTButton *button : {card->connectButton(), card->openButton()})
        EXPECT_TRUE(card->rect().contains(button->geometry())) << button->label().toStdString();
    const VTElidedLabel *nickname = card->nicknameText();
    EXPECT_LE(nickname->text().size(), 200);
    EXPECT_TRUE(nickname->text().startsWith(QStringLiteral("<b>Pay</b>")));
    EXPECT_TRUE(nickname->toolTip().contains(QStringLiteral("&lt;b&gt;Pay")));

    QTest::mouseClick(card->infoButton(), Qt::LeftButton);
    auto *dialog = window.findChild<VTModal *>();
    ASSERT_NE(dialog, nullptr);
    // Over a million characters went in, so a label within 1100 proves that the details cut the
    // name as well.
    for (const VTLabel *label : dialog->findChildren<VTLabel *>())
        EXPECT_LE(label->text().size(), 1100);
}

} // namespace
