#include "integration/sim_fixture.h"

#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/providers/umbral_service_provider.h"
#include "app/screens/main_page/main_view.h"
#include "app/screens/main_page/settings/logs_dialog.h"
#include "app/screens/main_page/settings/settings_page.h"
#include "app/screens/main_page/umbral_service/service_card.h"
#include "app/screens/main_page/umbral_service/service_info_dialog.h"
#include "app/screens/main_page/umbral_service/umb_serv_left.h"
#include "runtime/run_on_boot_desktop.h"
#include "support/click_at.h"
#include "support/recording_program.h"
#include "ui/screenshot.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

const std::string kPayrollId = "6501c0ffee0000000000a001";

// The main view on the services screen of a signed-in client, against the stand-in daemon.
struct ScreenshotServices : SimFixture {
    QWidget window;
    MainView *view = nullptr;

    void SetUp() override
    {
        SimFixture::SetUp();
        runTask(RunOnBoot::init());
        // The settings test relies on the 3001 given here: it waits until the port text ends with
        // it.
        startDaemon(DaemonState {"ada@veltrane.example", "umbralServices", {SDKLogLevel::Info, 3001}});
        boot();
        ASSERT_TRUE(running());
        router().navigateTo(AppRoute::umbralServices, true);
        view = new MainView;
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(view);
        window.resize(1000, 720);
        window.show();
        ASSERT_TRUE(waitUntil([] { return UmbralServiceProvider::instance().isReady(); }));
    }
    void TearDown() override
    {
        VTModal::closeAll(&window);
        SimFixture::TearDown();
    }

    // Gives the first card with this nickname, or null if there is none. The tests look the card
    // up again inside their waits and keep no pointer while the list may change.
    ServiceCard *card(const QString &nickname) const
    {
        for (ServiceCard *each : window.findChildren<ServiceCard *>())
            if (each->service() && each->service()->nickname == nickname)
                return each;
        return nullptr;
    }
    VTModal *topDialog() const
    {
        // Later matches overwrite earlier ones, so the last visible dialog in child order is
        // returned, or null if none appears before the wait ends.
        VTModal *top = nullptr;
        waitUntil([&] {
            for (VTModal *modal : window.findChildren<VTModal *>())
                if (modal->isVisible())
                    top = modal;
            return top != nullptr;
        });
        return top;
    }
};

TEST_F(ScreenshotServices, ServicesInTheirStates)
{
    saveScreenshot(&window, QStringLiteral("services_disconnected"));
    clickAt(card(QStringLiteral("Payroll"))->connectButton());
    ASSERT_TRUE(
        waitUntil([&] { return card(QStringLiteral("Payroll"))->statusText() == QStringLiteral("Connected"); }));
    // The wiki is awaited only as far as "Connecting...", so the picture shows it beside the
    // connected Payroll.
    clickAt(card(QStringLiteral("Team wiki"))->connectButton());
    ASSERT_TRUE(
        waitUntil([&] { return card(QStringLiteral("Team wiki"))->statusText() == QStringLiteral("Connecting..."); }));
    saveScreenshot(&window, QStringLiteral("services_connected_and_connecting"));

    // Payroll goes offline while its route is still up.
    ASSERT_EQ(m_daemon.control("service " + kPayrollId + " offline"), "ok");
    // The daemon's change is fetched here explicitly, and runTask finishes the fetch before the
    // picture is taken.
    runTask(UmbralServiceProvider::instance().fetchData(false));
    saveScreenshot(&window, QStringLiteral("services_offline_with_route"));

    showServiceInfoDialog(view, *card(QStringLiteral("Payroll"))->service());
    saveScreenshot(&window, QStringLiteral("services_info_dialog"));
}

TEST_F(ScreenshotServices, SettingsAndTheirQuestions)
{
    auto *settings = showSettingsDialog(view)->findChild<SettingsContent *>();
    // The port text is filled in after the dialog opens; a picture taken earlier could miss the
    // number.
    ASSERT_TRUE(waitUntil([&] { return settings->portText()->text().endsWith(QStringLiteral("3001")); }));
    saveScreenshot(&window, QStringLiteral("settings_dialog"));
    clickAt(settings->changePortButton());
    saveScreenshot(&window, QStringLiteral("settings_port_list"));
    VTModal::closeAll(&window);

    // The earlier content belongs to a dialog that has been closed, so the pointer is taken anew
    // from a fresh one, without the port list over it.
    settings = showSettingsDialog(view)->findChild<SettingsContent *>();
    ASSERT_TRUE(waitUntil([&] { return settings->portText()->text().endsWith(QStringLiteral("3001")); }));
    clickAt(settings->debugLogBox());
    topDialog();
    saveScreenshot(&window, QStringLiteral("settings_restart_question"));
}

TEST_F(ScreenshotServices, ReportABugAndNoMailProgram)
{
    showReportBugDialog(view);
    saveScreenshot(&window, QStringLiteral("report_bug_dialog"));
    VTModal::closeAll(&window);

    // A mail program that fails, so the explanation follows.
    RecordingProgram failing(QStringLiteral("xdg-email"), 3);
    // The failing program has to stay in scope while the log is shared. The call after this one is
    // made for its wait alone, and its result is not used.
    runTask(shareLogFile(view));
    topDialog();
    saveScreenshot(&window, QStringLiteral("report_bug_no_mail_program"));
}

} // namespace
