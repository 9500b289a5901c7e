/*
 * Fills one card from a service and its route and turns button clicks into actions on that
 * service. The constructor builds the widgets and layout but leaves the texts empty; setService()
 * stores the service and then derives texts, styles and enabled states from it and the route
 * status, so a card means nothing before that call. The click handlers read the stored service at
 * the moment of the click and do nothing while there is none. Connecting goes through
 * UmbralServiceProvider, while opening the address and showing the details work from the stored
 * copy.
 */
#include "app/screens/main_page/umbral_service/service_card.h"

#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_label.h"
#include "app/components/vt_status_indicator.h"
#include "app/components/vt_theme.h"
#include "app/providers/global_provider.h"
#include "app/providers/umbral_service_provider.h"
#include "app/screens/main_page/umbral_service/service_info_dialog.h"
#include "app/utils/show_alert.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "runtime/open_url_in_browser.h"
#include "shared/detached_task.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int cardPadding = 12;
constexpr int indicatorSize = 15;
constexpr int statusGap = 5;
constexpr int infoWidth = 50;
constexpr int infoHeight = 25;
constexpr int infoIconSize = 15;

// A service card names a route waiting to reconnect by no status of its own; that text is the same
// in every language.
QString statusTextOf(UserRouteStatus status)
{
    return status == UserRouteStatus::PENDING_RECONNECTION ? QStringLiteral("Unknown state") : routeStatusText(status);
}

QString connectLabelOf(UserRouteStatus status)
{
    // A route that is reconnecting reads "disconnect" just like an active one. The three pending
    // states have no action to name and show their status text instead, so PENDING_RECONNECTION
    // puts "Unknown state" on the button too.
    switch (status) {
    case UserRouteStatus::ROUTE_ACTIVE:
    case UserRouteStatus::RECONNECTING:
    case UserRouteStatus::RECONNECTING_WITH_KILLSW:
        return translate(u"common.disconnect");
    case UserRouteStatus::ROUTE_INACTIVE:
        return translate(u"common.connect");
    case UserRouteStatus::PENDING_START:
    case UserRouteStatus::PENDING_STOP:
    case UserRouteStatus::PENDING_RECONNECTION:
        break;
    }
    return statusTextOf(status);
}

VTStatusIndicatorState indicatorStateOf(UserRouteStatus status)
{
    // Whatever is neither plainly up nor plainly down counts as loading: both reconnecting states,
    // the three pending ones and any status added later.
    switch (status) {
    case UserRouteStatus::ROUTE_ACTIVE:
        return VTStatusIndicatorState::active;
    case UserRouteStatus::ROUTE_INACTIVE:
        return VTStatusIndicatorState::inactive;
    default:
        return VTStatusIndicatorState::loading;
    }
}

// The label is made without a parent and gets one when its layout joins the card's. Only the text
// colour in its palette is replaced; the other roles stay as they were.
VTElidedLabel *cardName(int size, QFont::Weight weight, QColor colour)
{
    auto *label = new VTElidedLabel;
    label->setFont(VTFonts::text(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

VTButton *cardButton(VTButtonType type, QWidget *parent)
{
    auto *button = new VTButton(QString(), type, parent);
    button->setFixedHeight(Theme::compactButtonHeight);
    button->setFullWidth();
    button->setTextStyle({.size = Theme::compactButtonTextSize, .colour = {}, .weight = {}});
    return button;
}

} // namespace

ServiceCard::ServiceCard(QWidget *parent)
    : VTCard(0, 0, parent)
    , m_organisation(cardName(Theme::bodySmallSize, QFont::Normal, QColor(Theme::plainText)))
    , m_nickname(cardName(16, QFont::Bold, QColor(Theme::darkBlue)))
    , m_indicator(new VTStatusIndicator(indicatorSize, VTStatusIndicatorState::inactive))
    , m_offlineMark(new VTIcon(MaterialIcon::close, indicatorSize, QColor(Theme::offlineRed)))
    , m_status(new VTLabel(QString(), Theme::bodySmallSize))
    , m_connect(cardButton(VTButtonType::primary, this))
    , m_open(cardButton(VTButtonType::secondary, this))
    , m_info(new VTButton(QString(), VTButtonType::secondary, this))
{
    setFullWidth();

    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(statusGap);
    statusRow->addWidget(m_indicator);
    statusRow->addWidget(m_offlineMark);
    statusRow->addWidget(m_status);
    statusRow->addStretch();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(5);
    buttonRow->addWidget(m_connect, 1);
    buttonRow->addWidget(m_open, 1);

    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    names->addWidget(m_organisation);
    names->addWidget(m_nickname);

    // The info button sits at the top right corner, beside the names rather than under them, so
    // that they never cover it.
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(statusGap);
    heading->addLayout(names, 1);
    heading->addWidget(m_info, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(0);
    column->addLayout(heading);
    column->addWidget(new Spacing(0, 5, this));
    column->addLayout(statusRow);
    column->addWidget(new Spacing(0, 8, this));
    column->addLayout(buttonRow);

    auto *icon = new VTIcon(MaterialIcon::moreHoriz, infoIconSize, QColor(Theme::darkBlue));
    // The icon lies on top of the button, so without this a click on it would reach the icon
    // instead of m_info.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_info->setContent(icon);
    m_info->setFixedSize(infoWidth, infoHeight);
    contentLayout()->addLayout(column);

    connect(m_connect, &VTButton::clicked, this, &ServiceCard::pressConnect);
    // The service is looked up at click time rather than captured here, because setService() may
    // replace it between clicks. The alert appears when openUrlInBrowser() returns false.
    connect(m_open, &VTButton::clicked, this, [this] {
        if (m_service && !openUrlInBrowser(m_service->localURI.uri, WebSchemes::httpOrHttps))
            showAlert(this, translate(u"error.nothing_was_opened_the_address_is_not_a_safe_web_address"));
    });
    connect(m_info, &VTButton::clicked, this, [this] {
        if (m_service)
            showServiceInfoDialog(this, *m_service);
    });
}

void ServiceCard::setService(const VeltraneTenantAccess &service, UserRouteStatus routeStatus)
{
    // The click handlers run after this call has returned, when the caller's reference may be
    // gone, so the card keeps its own copy.
    m_service = service;
    m_organisation->setFullText(service.tenantName);
    m_nickname->setFullText(service.nickname);
    m_indicator->setVisible(service.active);
    m_offlineMark->setVisible(!service.active);
    if (service.active)
        m_indicator->setState(indicatorStateOf(routeStatus));
    m_status->setText(service.active ? statusTextOf(routeStatus) : translate(u"umbral_services.offline"));

    const bool inactive = routeStatus == UserRouteStatus::ROUTE_INACTIVE;
    const bool connected = routeStatus == UserRouteStatus::ROUTE_ACTIVE;
    // An offline service whose route is still up can be disconnected.
    m_connect->setLabel(connectLabelOf(routeStatus));
    m_connect->setType(inactive ? VTButtonType::primary : VTButtonType::secondary);
    // Connecting needs the service online, disconnecting does not: with `active` false,
    // ROUTE_INACTIVE gives true and disables the button, while ROUTE_ACTIVE gives false and leaves
    // it usable.
    m_connect->setButtonDisabled(inactive && !service.active);
    // The provider tracks this by service id, not the card, so a change shows only when
    // setService() is called again.
    m_connect->setLoading(UmbralServiceProvider::instance().connectBusy(service.id));
    m_open->setLabel(translate(u"umbral_services.open"));
    // A service with no address has nothing to open, even while its route is up.
    const bool openable = connected && service.localURI.hasAddress();
    // At most one of the two buttons is primary: m_connect for an inactive route, m_open for an
    // active one with an address. An active route without an address, or a route in between,
    // leaves both secondary.
    m_open->setType(openable ? VTButtonType::primary : VTButtonType::secondary);
    m_open->setButtonDisabled(!openable);
    m_info->setLabel(translate(u"umbral_services.service_info"));
}

QString ServiceCard::statusText() const
{
    return m_status->text();
}

void ServiceCard::pressConnect()
{
    // The provider is not told which label the card showed; it gets the service and a way to
    // report messages as alerts. The task is detached, so the click returns without waiting for it
    // to finish.
    if (m_service)
        startDetached(UmbralServiceProvider::instance().connectOrDisconnect(
            ScreenContext(this, [this](const QString &message) { showAlert(this, message); }), *m_service));
}
