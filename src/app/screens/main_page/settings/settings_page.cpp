/*
 * Shows the state of ServiceSettings and turns each control into a request to it, without holding
 * a setting of its own. refresh copies that state into the widgets, once in the constructor and
 * then after changes of the settings, the version or the language. Launch at startup is sent
 * straight away, while the debug log and the port are first proposed and then confirmed in the
 * restart question. The values are read only after the dialog has first been shown.
 */
#include "app/screens/main_page/settings/settings_page.h"

#include "app/components/refresh_menu.h"
#include "app/components/select_dialog.h"
#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_label.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_theme.h"
#include "app/providers/auth_provider.h"
#include "app/providers/service_settings.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "app/screens/main_page/settings/ask_reboot_then_save_config.h"
#include "i18n/locale_settings.h"
#include "shared/detached_task.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int settingsContentHeight = 381;
// Lets the dialog appear before the read begins.
constexpr std::chrono::milliseconds readDelay(10);
// Gives the port list, whose choice is still being handled, time to close before the question
// opens.
constexpr std::chrono::milliseconds questionDelay(50);

// The same text in every language.
const QString automaticPort = QStringLiteral("Automatic");
// The automatic entry must stay first: choosePort turns row 0 into no port and parses the text of
// the other rows as a number. The rows also need to match what portName returns, or the current
// port is not found.
const QStringList portChoices {automaticPort, QStringLiteral("3001"), QStringLiteral("443")};

QString portName(const std::optional<int> &port)
{
    return port ? QString::number(*port) : automaticPort;
}

QHBoxLayout *checkRow(VTCheckbox *box, VTLabel *text)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(box);
    row->addWidget(text);
    row->addStretch();
    return row;
}

} // namespace

SettingsContent::SettingsContent(QWidget *parent)
    : QWidget(parent)
    , m_launchAtStartup(new VTCheckbox(false))
    , m_launchAtStartupText(new VTLabel(QString(), Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue)))
    , m_debugLog(new VTCheckbox(false))
    , m_debugLogText(new VTLabel(QString(), Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue)))
    , m_refreshMenu(new RefreshMenu)
    , m_port(new VTLabel(QString(), Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue)))
    , m_changePort(new VTButton(QString(), VTButtonType::secondary))
    , m_unreadable(new VTLabel(QString(), Theme::bodySmallSize, QFont::Normal, QColor(Theme::darkBlue)))
    , m_version(new VTLabel(QString(), Theme::bodySize, QFont::Normal, QColor(Theme::darkBlue)))
{
    // With a fixed size the dialog does not jump when the notice about an unreadable configuration
    // comes or goes.
    setFixedSize(Theme::dialogContentWidth, settingsContentHeight);
    m_changePort->setFixedHeight(25);
    m_changePort->setTextStyle({.size = Theme::bodySmallSize, .colour = {}, .weight = {}});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::dialogPadding, 0, Theme::dialogPadding, 0);
    column->setSpacing(0);
    column->addWidget(new Spacing(0, 20, this));
    column->addLayout(checkRow(m_launchAtStartup, m_launchAtStartupText));
    column->addWidget(new Spacing(0, 15, this));
    column->addLayout(checkRow(m_debugLog, m_debugLogText));
    column->addWidget(m_refreshMenu);
    column->addWidget(new Spacing(0, 20, this));
    column->addWidget(m_port);
    column->addWidget(m_changePort, 0, Qt::AlignLeft);
    m_unreadable->setWordWrap(true);
    column->addWidget(m_unreadable);
    column->addWidget(new Spacing(0, 20, this));
    column->addWidget(m_version);
    column->addStretch();

    connect(m_launchAtStartup, &VTCheckbox::valueChanged, this,
        [](bool value) { startDetached(ServiceSettings::instance().setLaunchAtStartup(value)); });
    connect(m_debugLog, &VTCheckbox::valueChanged, this, &SettingsContent::chooseDebugLog);
    connect(m_changePort, &VTButton::clicked, this, &SettingsContent::choosePort);
    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&ServiceSettings::instance(), &ServiceSettings::changed)
        ->follow(&AuthProvider::instance(), &AuthProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // Comes before the first refresh, so that the widgets are filled from the state that beginEdit
    // leaves.
    ServiceSettings::instance().beginEdit();
    refresh();
}

void SettingsContent::refresh()
{
    const auto &settings = ServiceSettings::instance();
    const bool changeable = settings.canChange();
    m_launchAtStartup->setValue(settings.launchAtStartup());
    // The daemon's level, which changes only once it has restarted.
    m_debugLog->setValue(settings.config() && settings.config()->logLevel == SDKLogLevel::Debug);
    // Only the two settings that need a restart depend on canChange; launch at startup stays
    // available without it.
    m_debugLog->setEnabled(changeable);
    m_changePort->setButtonDisabled(!changeable);
    m_unreadable->setText(translate(u"settings.the_service_configuration_could_not_be_read_so_it_ca"));
    m_unreadable->setVisible(settings.readFailed());
    m_launchAtStartupText->setText(translate(u"settings.launch_at_startup"));
    // The label is a separate widget, so the box takes over its text as the name for screen
    // readers. It is read after the label is set and so is in the new language.
    m_launchAtStartup->setAccessibleName(m_launchAtStartupText->text());
    m_debugLogText->setText(translate(u"settings.enable_debug_log"));
    m_debugLog->setAccessibleName(m_debugLogText->text());
    // shownPort is used rather than the port in config(), so that a port just proposed is visible
    // before it is saved.
    m_port->setText(
        translate(u"settings.port.connection_port_port", {{QStringLiteral("port"), portName(settings.shownPort())}}));
    m_changePort->setLabel(translate(u"settings.port.change_port"));
    const auto &version = AuthProvider::instance().currentVersion();
    m_version->setText(translate(
        u"common.version_version", {{QStringLiteral("version"), version ? version->tag : QStringLiteral("...")}}));
}

void SettingsContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, and only the first one may start the
    // read.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A timer the dialog owns, so that a dialog closed at once leaves no wait behind.
    QTimer::singleShot(readDelay, this, [] { startDetached(ServiceSettings::instance().readValues()); });
}

void SettingsContent::chooseDebugLog()
{
    // The box goes back to the daemon's level until it has restarted.
    refresh();
    // The box's value is not passed on, as refresh has just reset it; the provider works out the
    // new level itself. When it returns false, no question is asked.
    if (ServiceSettings::instance().proposeDebugLogToggle())
        askRebootThenSaveConfig(this);
}

void SettingsContent::choosePort()
{
    const auto &config = ServiceSettings::instance().config();
    if (!config)
        return;
    // indexOf gives -1 for a port that is not in the list, and max turns that into row 0. A
    // configured 443 marks row 2, while 8080 marks the automatic row.
    const int current = std::max(0, int(portChoices.indexOf(portName(config->sdkNodePort))));
    // The QPointer covers settings that are destroyed while the list is open. Row 0 becomes
    // nullopt and row 1 becomes 3001.
    const auto choose = [self = QPointer<SettingsContent>(this)](int index) {
        if (self)
            self->takePort(index == 0 ? std::nullopt : std::optional<int>(portChoices[index].toInt()));
    };
    showSelectDialog(this, choose, portChoices, translate(u"settings.port.select_connection_port"), current);
}

void SettingsContent::takePort(std::optional<int> port)
{
    auto &settings = ServiceSettings::instance();
    // Checked again, because the configuration may have gone while the list was open.
    if (!settings.config())
        return;
    if (!settings.proposePort(port)) {
        // Nothing to save: the settings close, and the port list closes itself.
        for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget()) {
            // The content may sit several levels inside its dialog, so the search climbs the
            // parents and stops at the first VTModal, leaving any dialog further out open.
            if (auto *dialog = qobject_cast<VTModal *>(outer)) {
                dialog->reject();
                break;
            }
        }
        return;
    }
    // The new port shows at once, and the question's Cancel brings back the one read just as soon.
    refresh();
    // The timer is bound to this widget, so settings closed during the delay ask no question. The
    // order of connections matters: askRebootThenSaveConfig has already tied rejected to
    // cancelChange, and Qt calls slots in the order they were connected, so the proposal is
    // dropped before refresh reads the port.
    QTimer::singleShot(questionDelay, this,
        [this] { connect(askRebootThenSaveConfig(this), &QDialog::rejected, this, &SettingsContent::refresh); });
}

VTModal *showSettingsDialog(QWidget *context)
{
    // The title is handed over as a key instead of translated text, which leaves its translation
    // to the modal.
    auto *modal = new VTModal(VTModal::TitleKey {u"settings.application_settings"}, new SettingsContent, context);
    modal->show();
    return modal;
}
