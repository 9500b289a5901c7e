/*
 * Runs the settings dialog inside a whole MainApp against a simulated daemon, and checks both what
 * the dialog shows and which configuration the daemon ends up with. openSettings() starts the
 * daemon, builds the client, waits for the main view and opens the dialog. A test then waits for a
 * sign that the configuration has been read, clicks, and answers the restart question that stands
 * between a changed port or log level and the daemon. Replies arrive through the event loop, so
 * results are polled with waitUntil().
 */
#include "integration/sim_fixture.h"

#include "app/components/hover_container.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/main_app.h"
#include "app/screens/main_page/main_view.h"
#include "app/screens/main_page/settings/settings_page.h"
#include "runtime/run_on_boot_desktop.h"
#include "support/click_at.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace {

const std::string kAda = "ada@veltrane.example";

// The settings dialog of a signed-in client against the stand-in daemon, used with the mouse.
struct SettingsAgainstSim : SimFixture {
    std::unique_ptr<MainApp> app;

    void TearDown() override
    {
        // The client goes before the base class tears down its part, so it is not left running
        // without the fixture it relies on.
        app.reset();
        SimFixture::TearDown();
    }

    // Starts the daemon with `config`, and opens the settings once the main view is there, after
    // `beforeOpening` when given.
    SettingsContent *openSettings(SDKConfig config, const std::function<void()> &beforeOpening = {})
    {
        runTask(RunOnBoot::init());
        startDaemon(DaemonState {kAda, std::nullopt, config});
        app = std::make_unique<MainApp>();
        app->resize(600, 720);
        app->show();
        // A null result means the main view never came; callers assert on it before touching the
        // dialog.
        if (!waitUntil([&] { return mainView() != nullptr; }))
            return nullptr;
        // The client is signed in by now but the dialog has not yet asked for the configuration,
        // so a failure armed here meets the dialog's own read.
        if (beforeOpening)
            beforeOpening();
        showSettingsDialog(mainView());
        return app->findChild<SettingsContent *>();
    }
    // Null while any other page is shown, so it also serves as the test for whether the main view
    // is there. It needs app to be set.
    MainView *mainView() const { return qobject_cast<MainView *>(app->page()); }
    QList<VTModal *> openDialogs() const
    {
        QList<VTModal *> open;
        // Hidden dialogs can still be in the widget tree, so only visible ones count as open.
        for (VTModal *modal : app->findChildren<VTModal *>())
            if (modal->isVisible())
                open << modal;
        return open;
    }
    VTModal *topDialog(const QString &title)
    {
        VTModal *found = nullptr;
        waitUntil([&] {
            const QList<VTModal *> open = openDialogs();
            // The last visible dialog is taken as the top one. The result is worked out afresh on
            // each poll, and stays null if the title never matches.
            found = !open.isEmpty() && open.last()->title() == title ? open.last() : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // The restart question, once it is open.
    VTModal *restartQuestion()
    {
        VTModal *found = nullptr;
        waitUntil([&] {
            // The question is known by its Confirm button and not by a title, which keeps it apart
            // from the settings dialog below it.
            for (VTModal *modal : openDialogs())
                if (button(modal, "Confirm"))
                    found = modal;
            return found != nullptr;
        });
        return found;
    }
    static void click(QWidget *widget) { clickAt(widget); }
    static VTButton *button(VTModal *dialog, const char *label)
    {
        for (VTButton *each : dialog->findChildren<VTButton *>())
            if (each->label() == QString::fromUtf8(label))
                return each;
        return nullptr;
    }
    void pickPort(const char *text)
    {
        // ASSERT_NE and FAIL leave only this helper, so after a failure here the calling test
        // still goes on to its next line.
        VTModal *list = topDialog(QStringLiteral("Select connection port"));
        ASSERT_NE(list, nullptr);
        // Returns straight after the click, because choosing a row can close the list whose rows
        // this loop is walking.
        for (HoverContainer *row : list->findChildren<HoverContainer *>())
            if (row->findChild<QLabel *>()->text() == QString::fromUtf8(text))
                return click(row);
        FAIL() << "no port " << text;
    }
    static bool shows(VTLabel *label, const char *text)
    {
        return waitUntil([&] { return label->text() == QString::fromUtf8(text); });
    }
};

// A screen reader's toggle flips a box without a click; the setting must follow all the same.
TEST_F(SettingsAgainstSim, LaunchAtStartupFollowsTheBoxWhetherClickedOrToggledByAScreenReader)
{
    SettingsContent *settings = openSettings({SDKLogLevel::Info, 3001});
    ASSERT_NE(settings, nullptr);
    // The port appears once the configuration has been read; acting earlier would test a dialog
    // that is still waiting.
    ASSERT_TRUE(shows(settings->portText(), "Connection port: 3001"));
    ASSERT_FALSE(runTask(RunOnBoot::isEnabled()));
    VTCheckbox *box = settings->launchAtStartupBox();

    QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box->value());
    // The box flips at once but the setting is stored asynchronously, hence the polling.
    EXPECT_TRUE(waitUntil([] { return runTask(RunOnBoot::isEnabled()); }));

    click(box);
    EXPECT_FALSE(box->value());
    EXPECT_TRUE(waitUntil([] { return !runTask(RunOnBoot::isEnabled()); }));

    // The debug log box only asks: the question opens however it is pressed.
    QAccessible::queryAccessibleInterface(settings->debugLogBox())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(settings->debugLogBox()->value());
    EXPECT_NE(restartQuestion(), nullptr);
}

TEST_F(SettingsAgainstSim, TheDebugLogBoxAsksToRestartAndSwitchesTheDaemonsLevel)
{
    // The box is checked only for Debug. Clearing it goes to Info, and setting it from Warning
    // goes to Debug.
    const struct {
        SDKLogLevel before;
        bool checked;
        SDKLogLevel after;
    } cases[] = {{SDKLogLevel::Warning, false, SDKLogLevel::Debug}, {SDKLogLevel::Debug, true, SDKLogLevel::Info}};
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(toString(row.before)));
        SettingsContent *settings = openSettings({row.before, 4143});
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(shows(settings->portText(), "Connection port: 4143"));
        EXPECT_EQ(settings->debugLogBox()->value(), row.checked);

        click(settings->debugLogBox());
        // The box keeps showing the daemon's level until it has restarted.
        EXPECT_EQ(settings->debugLogBox()->value(), row.checked);
        VTModal *question = restartQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title(), QStringLiteral("Application settings"));
        click(button(question, "Confirm"));

        ASSERT_TRUE(waitUntil([&] { return m_daemon.sdkConfig().logLevel == row.after; }));
        // The restart ends the connection: every dialog closes and the client comes back signed in.
        EXPECT_TRUE(waitUntil([&] { return openDialogs().isEmpty(); }));
        // A main view alone is not enough, since the route may still be loading while the client
        // reconnects.
        EXPECT_TRUE(waitUntil([&] { return mainView() != nullptr && router().currentRoute() != AppRoute::loading; }));
        // The level and port are written together, so the port must come through a change of level
        // untouched.
        EXPECT_EQ(m_daemon.sdkConfig().sdkNodePort, 4143);
        // The next case starts from nothing, as a new program run would.
        app.reset();
        // Follows the order of TearDown: the client is already gone when the shared state is reset
        // and the daemon stopped, which lets openSettings() start both again.
        VeltraneApplication::instance().reset();
        stopDaemon();
    }
}

// The dialog keeps its height whatever it shows, so its last line must still fit inside it.
TEST_F(SettingsAgainstSim, EveryLineFitsInsideTheDialog)
{
    SettingsContent *settings = openSettings({SDKLogLevel::Info, 3001});
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(shows(settings->portText(), "Connection port: 3001"));
    QApplication::processEvents();
    int lastLine = 0;
    // Geometry is relative to the parent, so only direct children can be compared with the
    // dialog's height. QRect::bottom() is the last row inside: a child at 100 with height 20 gives
    // 119, and the added 1 makes it 120.
    for (const QWidget *child : settings->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            lastLine = std::max(lastLine, child->geometry().bottom() + 1);
    EXPECT_LE(lastLine, settings->height());
}

TEST_F(SettingsAgainstSim, ANewPortShowsAtOnceAndCancelBringsBackWhatWasRead)
{
    SettingsContent *settings = openSettings({SDKLogLevel::Info, 3001});
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(shows(settings->portText(), "Connection port: 3001"));

    click(settings->changePortButton());
    pickPort("443");
    // Read without waiting: the chosen port shows before the question is answered and before the
    // daemon knows of it.
    EXPECT_EQ(settings->portText()->text(), QStringLiteral("Connection port: 443"));
    VTModal *question = restartQuestion();
    ASSERT_NE(question, nullptr);
    click(button(question, "Cancel"));

    // One dialog left means that both the port list and the question have closed, and the next
    // line checks that it is the same settings dialog.
    ASSERT_TRUE(waitUntil([&] { return openDialogs().size() == 1; }));
    EXPECT_EQ(openDialogs().front()->findChild<SettingsContent *>(), settings);
    EXPECT_EQ(settings->portText()->text(), QStringLiteral("Connection port: 3001"));
    EXPECT_EQ(m_daemon.sdkConfig(), (SDKConfig {SDKLogLevel::Info, 3001}));

    // The cancelled port goes nowhere with the next change.
    click(settings->debugLogBox());
    question = restartQuestion();
    ASSERT_NE(question, nullptr);
    click(button(question, "Confirm"));
    ASSERT_TRUE(waitUntil([&] { return m_daemon.sdkConfig().logLevel == SDKLogLevel::Debug; }));
    // Had the cancelled 443 been kept as a pending choice, this confirmed change of level would
    // have written it.
    EXPECT_EQ(m_daemon.sdkConfig().sdkNodePort, 3001);
}

// A configuration that could not be read would be written back with guesses for what it holds.
TEST_F(SettingsAgainstSim, AnUnreadableConfigurationOffersNoChangeThatWouldWriteIt)
{
    // The daemon is told to fail the next configuration request, which is the one the dialog makes
    // on opening.
    SettingsContent *settings
        = openSettings({SDKLogLevel::Info, 3001}, [this] { m_daemon.failNext("get_sdk_config", 1); });
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settings->unreadableText()->isVisible(); }));
    EXPECT_EQ(settings->unreadableText()->text(),
        QStringLiteral("The service configuration could not be read, so it cannot be changed now."));
    EXPECT_FALSE(settings->debugLogBox()->isEnabled());
    EXPECT_TRUE(settings->changePortButton()->isBusy());
    click(settings->debugLogBox());
    click(settings->changePortButton());
    // Nothing is expected to happen, so there is no condition to poll for; the pause gives a
    // wrongly opened dialog time to appear. The single dialog counted next is the settings.
    QTest::qWait(100);
    EXPECT_EQ(openDialogs().size(), 1);
    EXPECT_EQ(m_daemon.sdkConfig(), (SDKConfig {SDKLogLevel::Info, 3001}));
}

TEST_F(SettingsAgainstSim, ChoosingThePortAlreadySetClosesTheSettingsAndSendsNothing)
{
    SettingsContent *settings = openSettings({SDKLogLevel::Debug, std::nullopt});
    ASSERT_NE(settings, nullptr);
    // The checked box is the sign that the Debug configuration has arrived. An unset port is shown
    // as "Automatic".
    ASSERT_TRUE(waitUntil([&] { return settings->debugLogBox()->value(); }));
    EXPECT_EQ(settings->portText()->text(), QStringLiteral("Connection port: Automatic"));

    click(settings->changePortButton());
    pickPort("Automatic");
    // No restart question is answered here: picking the current port closes the list and the
    // settings by itself, and the main view stays.
    EXPECT_TRUE(waitUntil([&] { return openDialogs().isEmpty(); }));
    EXPECT_EQ(m_daemon.sdkConfig(), (SDKConfig {SDKLogLevel::Debug, std::nullopt}));
    EXPECT_NE(mainView(), nullptr);
}

} // namespace
