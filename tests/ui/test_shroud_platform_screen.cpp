/*
 * Checks first the functions that turn route constraints and destination filters into text, then
 * the route page as a user works it: creating, editing, connecting, bulk connecting and deleting
 * routes, and setting the options. The page tests find widgets by type and accessible name or
 * label, act on them, and wait for the effect, since dialogs, route states and stored routes
 * change after the click returns. Results are confirmed both on the screen and in the provider's
 * state or the routes read back over RPC. Routes added before the page is shown get the keys 1, 2
 * and so on, which later checks rely on.
 */
#include "ui/shroud_platform_fixture.h"

#include "app/components/vt_checkbox.h"
#include "app/components/vt_data_table.h"
#include "app/components/vt_dropdown.h"
#include "app/components/vt_input.h"
#include "app/providers/umbral_access_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "app/screens/main_page/shroud_platform/platform_route_texts.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_advanced_customization.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_left.h"
#include "i18n/locale_settings.h"

#include "models/base_model.h"
#include "support/click_at.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using Screen = ShroudPlatformScreenTest;

// Searches just the buttons it is given and returns the first with that exact label, or null.
// Callers pass a dialog's own buttons where the page behind may carry the same label, as with
// "Create +".
VTButton *button(const QList<VTButton *> &buttons, const QString &label)
{
    for (VTButton *candidate : buttons) {
        if (candidate->label() == label)
            return candidate;
    }
    return nullptr;
}

// Visibility is judged relative to the root, so a label hidden inside it does not count, while the
// root itself need not be on screen. The text must match in full, line breaks included.
bool showsText(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

// Adds to what the field already holds; a caller that wants to replace the text clears the field
// first. Setting the focus also triggers what the field does on gaining it, such as showing its
// placeholder.
void type(VTInput *input, const QString &text)
{
    input->field()->setFocus();
    QTest::keyClicks(input->field(), text);
}

TEST(PlatformRouteTexts, NodeSummaryWritesEachHopWithItsAddressInUse)
{
    // One address alone has a country here. Any other keeps the country emptyNode() gives, which
    // the summary writes as "unknown".
    const NodeLookup lookup = [](const QString &address) {
        VeltraneNode node = VeltraneNode::emptyNode();
        node.address = address;
        if (address == "10.0.0.7")
            node.country = QStringLiteral("Norway");
        return node;
    };
    // The hops cover the different ways to constrain one: by country, by an address the lookup
    // knows, by an address it does not know, and by continent. The second hop is left unset and
    // must read "Automatic".
    VeltraneRouteConstraint chosen;
    chosen.pu1.country = QStringLiteral("Germany");
    chosen.ps1.ip = QStringLiteral("10.0.0.7");
    chosen.ps2.ip = QStringLiteral("203.0.113.1");
    chosen.pr.continent = QStringLiteral("Asia");
    // Only the first and third hops have a running address, so only those two may gain a "Current"
    // part.
    VeltraneRoute running;
    running.pu1 = QStringLiteral("1.1.1.1");
    running.ps1 = QStringLiteral("10.0.0.7");

    struct Row {
        VeltraneRouteConstraint constraint;
        std::optional<VeltraneRoute> running;
        QString text;
    };
    // The comparison is exact, including the four leading spaces of each line, the trailing line
    // break with four more, and the space before the break that precedes "(Current". In the last
    // row the first hop keeps its constraint, Germany, and adds the running address below it,
    // while the slave hop stays as it was because the running route names no address for it.
    const Row rows[] = {
        {{}, std::nullopt,
            "    Pu1: Automatic\n    Pu2: Automatic\n    Master: Automatic\n    Slave: Automatic\n    Holo: "
            "Automatic\n    "},
        {chosen, std::nullopt,
            "    Pu1: Germany\n    Pu2: Automatic\n    Master: 10.0.0.7 (Norway)\n    Slave: 203.0.113.1 (unknown)\n"
            "    Holo: Asia\n    "},
        {chosen, running,
            "    Pu1: Germany \n  (Current: 1.1.1.1)\n    Pu2: Automatic\n    Master: 10.0.0.7 (Norway) \n  (Current: "
            "10.0.0.7)\n    Slave: 203.0.113.1 (unknown)\n    Holo: Asia\n    "},
    };
    for (const Row &row : rows)
        EXPECT_EQ(nodeSummary(row.constraint, row.running, lookup), row.text);
}

TEST(PlatformRouteTexts, DestinationFilterJoinsTheRulesInMapText)
{
    // The reader takes records from a named field of an object, so the bare list is wrapped under
    // a key first.
    const auto rules = [](const char *json) {
        return JsonObjectReader(nlohmann::ordered_json {{"r", nlohmann::ordered_json::parse(json)}})
            .records<VeltranePlatformProtocolConstraint>("r");
    };
    EXPECT_EQ(destinationFilterText({}), "");
    EXPECT_EQ(destinationFilterText(rules(R"([{"name": "web", "dport": [443]}])")), "[{name: web, dport: [443]}]");
    // Quotes are dropped and only the fields a rule sets are written, in the order name before
    // address, so a rule without fields becomes {}. An empty list gives an empty text, not a pair
    // of brackets.
    EXPECT_EQ(destinationFilterText(rules(R"([{"name": "a", "daddr": ["10.0.0.1"]}, {}])")),
        "[{name: a, daddr: [10.0.0.1]}, {}]");
}

TEST_F(Screen, EmptyStateShowsThePlaceholderTableAndNoRoutesTable)
{
    showPage();
    ASSERT_TRUE(waitUntil([&] {
        return showsText(
            m_window, QStringLiteral("You don't yet have any rules. Please create one if you want to use multiroute"));
    }));
    // These checks follow the wait because the absence of a routes table proves something only
    // once the page has settled into its empty state.
    EXPECT_NE(shown<VTDataTable>(QStringLiteral("placeholder table")), nullptr);
    EXPECT_EQ(shown<VTDataTable>(QStringLiteral("platform routes")), nullptr);
    EXPECT_TRUE(showsText(m_window, QStringLiteral("Shroud Platform Access")));
    EXPECT_EQ(shown<VTButton>(QStringLiteral("Connect all")), nullptr);
}

TEST_F(Screen, CreatesARouteInTheEditorAndShowsItInTheTable)
{
    showPage();
    clickAt(shown<VTButton>(QStringLiteral("Create +")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    // The editor is kept in a pointer because openDialog() returns the data source dialog once
    // that opens above it.
    VTModal *editor = openDialog();
    EXPECT_EQ(editor->title(), "Manage Route");
    const QList<VTInput *> inputs = editor->findChildren<VTInput *>();
    // The inputs are told apart by position: name, data source filter, destination filter. The
    // count stops the test before a changed form would send text to the wrong field.
    ASSERT_EQ(inputs.size(), 3);
    type(inputs[0], QStringLiteral("web"));
    type(inputs[1], QStringLiteral("eth0"));
    type(inputs[2], QStringLiteral(R"([{"name": "web", "dport": [443]}])"));

    // Opening the data source choice settles on local capture at once.
    clickAt(shown<VTButton>(QStringLiteral("Select data source")));
    EXPECT_EQ(platform().selectedDataSource(), "local_traffic_capture");
    ASSERT_TRUE(waitUntil([&] { return openDialog() && openDialog()->title() == "Select data source"; }));
    // The choices are found by their label text, and the click on the label has to select the
    // entry it belongs to.
    QLabel *choice = nullptr;
    for (QLabel *label : openDialog()->findChildren<QLabel *>())
        if (label->text() == "syslog_forwarder")
            choice = label;
    ASSERT_NE(choice, nullptr);
    clickAt(choice);
    ASSERT_TRUE(waitUntil([&] { return platform().selectedDataSource() == "syslog_forwarder"; }));

    VTCheckbox *boot = nullptr;
    for (VTCheckbox *box : editor->findChildren<VTCheckbox *>())
        if (box->accessibleName() == "Start on boot")
            boot = box;
    ASSERT_NE(boot, nullptr);
    EXPECT_FALSE(boot->value());
    clickAt(boot);
    VTDropdown *period = editor->findChild<VTDropdown *>();
    EXPECT_EQ(period->count(), 8);
    // Sends the signal a user's pick would send, without opening the list; index 5 of the eight
    // periods is one hour.
    emit period->activated(5);
    EXPECT_EQ(platform().routeRefreshPeriod(), "1h");

    clickAt(button(editor->findChildren<VTButton *>(), QStringLiteral("Create +")));
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("platform routes")) != nullptr; }));
    EXPECT_EQ(openDialog(), nullptr);
    // Waits for the route and its boot flag together, so the record read next already holds both.
    ASSERT_TRUE(waitUntil([] {
        const auto stored = runTask(RPCClient::instance().getPlatformRoute());
        return stored.contains(1) && stored.value(1).startOnBoot;
    }));
    const VeltranePlatformRouteConstraint saved = runTask(RPCClient::instance().getPlatformRoute()).value(1);
    EXPECT_EQ(saved.filterName, "web");
    EXPECT_EQ(saved.dataSource, "syslog_forwarder");
    EXPECT_EQ(saved.dataSourceFilter, "eth0");
    EXPECT_EQ(saved.refreshPeriod, "1h");
    EXPECT_TRUE(showsText(m_window, QStringLiteral("[{name: web, dport: [443]}]")));
    EXPECT_TRUE(showsText(m_window, QStringLiteral("1h")));
    // Saving must empty the temporary constraint, or the hops chosen for this route would carry
    // over into the next one edited.
    EXPECT_EQ(platform().tempRouteConstraint(), VeltraneRouteConstraint());
}

// The editor's hop buttons read a chosen address as the routes table does, with the country the
// node lists give it, or "unknown" when they lack it.
TEST_F(Screen, AHopChosenByAnAddressTheListsLackShowsTheAddress)
{
    const VeltraneNode listed = UmbralAccessProvider::instance().getNodePool(NodeRole::pu1).first();
    VeltraneNodeConstraint listedChoice;
    listedChoice.ip = listed.address;
    VeltraneNodeConstraint unlistedChoice;
    unlistedChoice.ip = QStringLiteral("203.0.113.250");
    // The temporary hops are set before addRoute() so that the new route takes them up; the editor
    // then has to show them again from the stored route.
    platform().setTempNodeConstraint(NodeRole::pu1, listedChoice);
    platform().setTempNodeConstraint(NodeRole::holo, unlistedChoice);
    addRoute(QStringLiteral("office"));
    showPage();
    ASSERT_TRUE(waitUntil([&] { return shown<VTButton>(QStringLiteral("Edit office")) != nullptr; }));
    QTest::mouseClick(shown<VTButton>(QStringLiteral("Edit office")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    auto *hops = openDialog()->findChild<ShroudPlatformAdvancedCustomization *>();
    ASSERT_NE(hops, nullptr);

    // Compared as std::string, which GoogleTest prints as readable text when the check fails.
    EXPECT_EQ(hops->hopButton(NodeRole::pu1)->label().toStdString(),
        (listed.address + " (" + listed.country + ")").toStdString());
    EXPECT_EQ(hops->hopButton(NodeRole::holo)->label().toStdString(), "203.0.113.250 (unknown)");
}

TEST_F(Screen, ARouteEventUpdatesTheRowInPlace)
{
    addRoute(QStringLiteral("office"));
    showPage();
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("platform routes")) != nullptr; }));
    // The table and the button are kept as pointers and used again after each status change. If an
    // event rebuilt the table instead of updating the row, the comparisons with this pointer would
    // fail.
    VTDataTable *table = shown<VTDataTable>(QStringLiteral("platform routes"));
    VTButton *connectButton = shown<VTButton>(QStringLiteral("Connect office"));
    ASSERT_NE(connectButton, nullptr);
    clickAt(connectButton);

    // This passing state has to be seen before the route is up. Meanwhile all three of the row's
    // buttons are busy, so the route cannot be edited or deleted halfway through connecting.
    ASSERT_TRUE(waitUntil([&] { return connectButton->label() == "Connecting..."; }));
    EXPECT_TRUE(connectButton->isBusy());
    EXPECT_TRUE(shown<VTButton>(QStringLiteral("Edit office"))->isBusy());
    EXPECT_TRUE(shown<VTButton>(QStringLiteral("Delete office"))->isBusy());
    EXPECT_EQ(connectButton->type(), VTButtonType::secondary);

    ASSERT_TRUE(waitUntil([&] { return connectButton->label() == "Disconnect"; }));
    EXPECT_FALSE(connectButton->isBusy());
    EXPECT_TRUE(showsText(m_window, QStringLiteral("Total number of active routes: 1")));
    // The argument is the route's key, the result the id of its running route. It is dereferenced
    // only after the label has turned to "Disconnect", when an id exists.
    EXPECT_TRUE(showsText(m_window, QString::number(*platform().getRouteId(1))));
    EXPECT_EQ(shown<VTDataTable>(QStringLiteral("platform routes")), table);

    // Options cannot change while a route runs.
    clickAt(shown<VTCheckbox>(QStringLiteral("Auto retry on connection lost \n(preserve connectivity)")));
    ASSERT_TRUE(waitUntil([&] { return alert() == "Please firstly disconnect"; }));
    EXPECT_FALSE(platform().autoReconnect());

    clickAt(connectButton);
    ASSERT_TRUE(waitUntil([&] { return connectButton->label() == "Connect"; }));
    EXPECT_EQ(connectButton->type(), VTButtonType::primary);
    EXPECT_EQ(shown<VTDataTable>(QStringLiteral("platform routes")), table);
}

TEST_F(Screen, TicksDisableTheConnectButtonAndOfferTheBulkAction)
{
    addRoute(QStringLiteral("one"));
    addRoute(QStringLiteral("two"));
    showPage();
    ASSERT_TRUE(waitUntil([&] { return shown<VTCheckbox>(QStringLiteral("Name one")) != nullptr; }));
    clickAt(shown<VTCheckbox>(QStringLiteral("Name one")));
    // Being busy here means disabled: while a row is ticked, connecting it is left to the bulk
    // button.
    EXPECT_TRUE(shown<VTButton>(QStringLiteral("Connect one"))->isBusy());
    VTButton *bulk = shown<VTButton>(QStringLiteral("Connect Selected"));
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->type(), VTButtonType::primary);

    // The header box ticks every route while none runs.
    clickAt(shown<VTCheckbox>(QStringLiteral("Connect all")));
    // Key 1 was ticked by hand above, so the header box has to add key 2 without dropping or
    // toggling the first.
    EXPECT_EQ(platform().selectedRouteKeys(), (QList<qint64> {1, 2}));
    // The header checkbox and the bulk button share this name and differ only in the widget type
    // asked for. The button changes from "Connect Selected" to this label once every route is
    // ticked.
    ASSERT_TRUE(waitUntil([&] { return shown<VTButton>(QStringLiteral("Connect all")) != nullptr; }));
    clickAt(shown<VTButton>(QStringLiteral("Connect all")));
    ASSERT_TRUE(waitUntil([] { return GlobalProvider::instance().routeTable().getTotalActiveRoutes() == 2; }));
    // The ticks are dropped after the bulk action, which also has to clear the header box.
    ASSERT_TRUE(waitUntil([] { return platform().selectedRouteKeys().isEmpty(); }));
    EXPECT_FALSE(platform().selectAllTicked());
    ASSERT_TRUE(waitUntil([&] { return shown<VTButton>(QStringLiteral("Disconnect one")) != nullptr; }));
}

TEST_F(Screen, DeleteAsksFirst)
{
    addRoute(QStringLiteral("gone"));
    showPage();
    ASSERT_TRUE(waitUntil([&] { return shown<VTButton>(QStringLiteral("Delete gone")) != nullptr; }));
    clickAt(shown<VTButton>(QStringLiteral("Delete gone")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    EXPECT_EQ(openDialog()->title(), "Delete confirmation");
    // The safe choice has the focus first, and the focus goes back where the question came from.
    VTButton *cancel = button(openDialog()->findChildren<VTButton *>(), QStringLiteral("Cancel"));
    // The window's own focusWidget() remembers its focused child even when the window is not
    // active, so this check needs no wait for activation.
    EXPECT_EQ(m_window->focusWidget(), cancel);
    clickAt(cancel);
    ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    EXPECT_EQ(m_window->focusWidget(), shown<VTButton>(QStringLiteral("Delete gone")));
    clickAt(shown<VTButton>(QStringLiteral("Delete gone")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    clickAt(button(openDialog()->findChildren<VTButton *>(), QStringLiteral("Delete")));
    // The deleted route was the only one, so the page must fall back to its placeholder table and
    // the store must be empty.
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("placeholder table")) != nullptr; }));
    EXPECT_TRUE(runTask(RPCClient::instance().getPlatformRoute()).isEmpty());
}

TEST_F(Screen, ADestinationFilterThatIsNoListOfRulesKeepsTheEditorOpenWithTheText)
{
    showPage();
    clickAt(shown<VTButton>(QStringLiteral("Create +")));
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    VTModal *editor = openDialog();
    const QList<VTInput *> inputs = editor->findChildren<VTInput *>();
    ASSERT_EQ(inputs.size(), 3);
    type(inputs[0], QStringLiteral("broken"));
    type(inputs[1], QStringLiteral("eth0"));
    EXPECT_TRUE(showsText(editor, QStringLiteral("A JSON list of rules, or empty")));
    // The example appears in the field only while it has the focus; before that just the hint text
    // describes the format.
    EXPECT_EQ(inputs[2]->field()->placeholderText(), QString());
    inputs[2]->field()->setFocus();
    EXPECT_EQ(inputs[2]->field()->placeholderText(), QStringLiteral(R"([{"dport" : [443]}])"));

    const QString refusal
        = QStringLiteral("Not a JSON list of rules. Follow the example in the field, or leave it empty.");
    VTButton *create = button(editor->findChildren<VTButton *>(), QStringLiteral("Create +"));
    // In turn: an object instead of a list, a list of numbers, text that is not JSON, a port given
    // as a number instead of a list, an unfinished list, and a lone space. The space is refused
    // although an empty field is allowed, so the text is not trimmed before it is judged.
    for (const char *broken : {R"({"name": "web"})", "[443]", "web:443", R"([{"dport": 443}])", "[{]", " "}) {
        SCOPED_TRACE(broken);
        inputs[2]->field()->clear();
        type(inputs[2], QString::fromUtf8(broken));
        // From the second round on, this shows that editing the field takes the previous refusal
        // away before the next attempt.
        EXPECT_FALSE(showsText(editor, refusal));
        clickAt(create);
        // A fixed pause, because the expected result is that the editor stays open, which leaves
        // no change to wait for.
        QTest::qWait(20);
        EXPECT_EQ(openDialog(), editor);
        EXPECT_TRUE(showsText(editor, refusal));
        EXPECT_EQ(inputs[2]->text(), QString::fromUtf8(broken));
        EXPECT_EQ(inputs[0]->text(), QStringLiteral("broken"));
        EXPECT_EQ(inputs[1]->text(), QStringLiteral("eth0"));
        // The focus goes to the field at fault, and the refusal stands in the editor itself rather
        // than in an alert.
        EXPECT_EQ(QApplication::focusWidget(), inputs[2]->field());
        EXPECT_EQ(alert(), QString());
    }
    EXPECT_TRUE(runTask(RPCClient::instance().getPlatformRoute()).isEmpty());

    // Mended, the same editor saves.
    inputs[2]->field()->clear();
    type(inputs[2], QStringLiteral(R"([{"dport" : [443]}])"));
    EXPECT_FALSE(showsText(editor, refusal));
    clickAt(create);
    ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    // The mended route gets key 1, so none of the refused attempts used up a key.
    ASSERT_TRUE(waitUntil([] { return runTask(RPCClient::instance().getPlatformRoute()).contains(1); }));
    EXPECT_EQ(runTask(RPCClient::instance().getPlatformRoute()).value(1).filterName, "broken");
}

TEST_F(Screen, TheOptionsAndCreateFitTheFirstWindowSizeInEveryLanguage)
{
    addRoute(QStringLiteral("web"));
    runTask(platform().connectOrDisconnect(quietScreen(), 1));
    ASSERT_TRUE(waitUntil([] { return platform().getRouteStatusByKey(1) == UserRouteStatus::ROUTE_ACTIVE; }));
    // The page's share of a 600-pixel window, beside the side bar.
    showPage({600 - 77, 720});
    ASSERT_TRUE(waitUntil([&] { return shown<VTDataTable>(QStringLiteral("platform routes")) != nullptr; }));
    for (const char *language : {"en", "de", "es", "fr", "it"}) {
        SCOPED_TRACE(language);
        LocaleSettings::instance().setLocaleRaw(QString::fromLatin1(language));
        // Lets the widgets take the new texts and the layout settle before anything is measured.
        QTest::qWait(20);
        // The page is 523 pixels wide; less 40 on either side, the controls have 443 pixels to fit
        // into.
        const QRect page = m_page->rect().adjusted(40, 0, -40, 0);
        // Translated anew on each pass, because the same text serves as the checkbox's accessible
        // name and as the label to look for.
        const QString options[] {translate(u"umbral_access.auto_retry_on_connection_lost_npreserve_connectivity"),
            translate(u"umbral_access.kill_switch_mode_npreserve_anonymity")};
        QList<QWidget *> controls {shown<VTButton>(translate(u"shroud_platform.create"))};
        for (const QString &option : options) {
            controls.append(shown<VTCheckbox>(option));
            for (QLabel *label : m_page->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text() == option) {
                    controls.append(label);
                    // Its two lines as written, neither wrapped again nor cut.
                    EXPECT_TRUE(waitUntil([&] { return label->width() >= label->sizeHint().width(); }))
                        << label->width() << " < " << label->sizeHint().width();
                    // Two lines of text plus two pixels of slack: at a line spacing of 17 pixels
                    // the limit is 36, while a third line would need 51.
                    EXPECT_LE(label->height(), 2 * label->fontMetrics().lineSpacing() + 2);
                }
            }
        }
        // One create button, two checkboxes and two labels. A label not found makes the count fall
        // short; a checkbox not found is appended as null and caught in the loop below.
        ASSERT_EQ(controls.size(), 5);
        QList<QRect> placed;
        for (QWidget *control : controls) {
            ASSERT_NE(control, nullptr);
            // Mapping each control to the page puts all rectangles in one coordinate system. Each
            // is compared with those placed before it, which covers every pair once.
            const QRect rect(control->mapTo(m_page, QPoint(0, 0)), control->size());
            EXPECT_TRUE(page.contains(rect)) << control->accessibleName().toStdString();
            for (const QRect &other : placed)
                EXPECT_FALSE(rect.intersects(other)) << control->accessibleName().toStdString();
            placed.append(rect);
        }
    }
    LocaleSettings::instance().setLocaleRaw(QStringLiteral("en"));
}

TEST_F(Screen, KillSwitchNeedsAutoRetry)
{
    showPage();
    VTCheckbox *kill = shown<VTCheckbox>(QStringLiteral("Kill switch mode \n(preserve anonymity)"));
    ASSERT_NE(kill, nullptr);
    clickAt(kill);
    ASSERT_TRUE(waitUntil([&] { return alert() == "Kill switch requires auto reconnect to be enabled"; }));
    // The refused click must also leave the box unticked, so that it does not show a setting that
    // was never made.
    EXPECT_FALSE(kill->value());
    clickAt(shown<VTCheckbox>(QStringLiteral("Auto retry on connection lost \n(preserve connectivity)")));
    // The same click succeeds once automatic retry is on, so the order of these two clicks
    // matters.
    clickAt(kill);
    EXPECT_TRUE(platform().killSwitch());
    EXPECT_TRUE(kill->value());
}

} // namespace
