/*
 * Shows one of three stacked pages (load error, loading indicator or route controls), chosen anew
 * from UmbralAccessProvider at each refresh(). The controls are built at the first refresh with
 * data ready, and later refreshes only write new values into them. Presses go the other way: the
 * handlers pass them to the provider, or put a checkbox back and show an alert when the change is
 * refused. The map button lies outside the stack and outside any layout, so its position is worked
 * out by hand whenever the panel, the button or the scroll bar changes.
 */
#include "app/screens/main_page/umbral_access/umb_access_left.h"

#include "app/components/select_dialog.h"
#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_elided_label.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_loading_icon.h"
#include "app/components/vt_scroll_bars.h"
#include "app/components/vt_status_indicator.h"
#include "app/components/vt_theme.h"
#include "app/providers/global_provider.h"
#include "app/providers/umbral_access_provider.h"
#include "app/screens/main_page/umbral_access/map_toggle.h"
#include "app/screens/main_page/umbral_access/umb_access_advanced_customization.h"
#include "app/utils/show_alert.h"
#include "i18n/locale_settings.h"
#include "runtime/log_desktop.h"
#include "shared/detached_task.h"
#include "shared/exceptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

namespace {

constexpr int statusDotSize = 14;
constexpr int mapButtonHeight = 25;
constexpr int mapButtonTextSize = 12;
constexpr int mapButtonMargin = 10;

QString colourText(QRgb colour)
{
    // The width of 6 pads with zeros, so 0x1a2b becomes "#001a2b"; without it a colour with a low
    // red part would come out with too few digits.
    return QStringLiteral("color: #%1;").arg(colour, 6, 16, QLatin1Char('0'));
}

QLabel *textLabel(int size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel;
    label->setFont(VTFonts::text(size, weight));
    label->setStyleSheet(colourText(Theme::darkBlue));
    label->setWordWrap(true);
    return label;
}

QString mainButtonKey(UserRouteStatus status)
{
    // There is no default, so a compiler can warn when a new status is added. The three
    // reconnecting states share the return after the switch, which also covers a value outside the
    // enum.
    switch (status) {
    case UserRouteStatus::PENDING_START:
        return QStringLiteral("status.connecting");
    case UserRouteStatus::ROUTE_ACTIVE:
        return QStringLiteral("common.disconnect");
    case UserRouteStatus::PENDING_STOP:
        return QStringLiteral("status.disconnecting");
    case UserRouteStatus::ROUTE_INACTIVE:
        return QStringLiteral("common.connect");
    case UserRouteStatus::RECONNECTING:
    case UserRouteStatus::RECONNECTING_WITH_KILLSW:
    case UserRouteStatus::PENDING_RECONNECTION:
        break;
    }
    return QStringLiteral("status.reconnecting");
}

VTStatusIndicatorState indicatorState(UserRouteStatus status)
{
    if (status == UserRouteStatus::ROUTE_ACTIVE)
        return VTStatusIndicatorState::active;
    if (status == UserRouteStatus::ROUTE_INACTIVE)
        return VTStatusIndicatorState::inactive;
    // Every state between active and inactive, such as PENDING_START or RECONNECTING, counts as
    // loading.
    return VTStatusIndicatorState::loading;
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    // refresh() runs often, on resizes too, so a label whose text is already right is left
    // untouched.
    if (label->text() != text)
        label->setText(text);
}

} // namespace

// Creates only what is needed before data arrives: the three pages and the map button. The button
// gets this panel as its parent because no layout will adopt it.
UmbAccessLeft::UmbAccessLeft(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedLayout(this))
    , m_error(textLabel(Theme::bodySize))
    , m_loading(new QWidget)
    , m_scroll(new QScrollArea)
    , m_mapButton(new VTButton({}, VTButtonType::secondary, this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(Theme::surface));
    setPalette(palette);

    m_error->setAlignment(Qt::AlignCenter);
    m_error->setContentsMargins(Theme::pageMargin, 0, Theme::pageMargin, 0);
    m_pages->addWidget(m_error);

    auto *centre = new QVBoxLayout(m_loading);
    centre->addWidget(new VTLoadingIcon(Theme::pageLoadingIconSize, QColor(Theme::darkBlue)), 0, Qt::AlignCenter);
    m_pages->addWidget(m_loading);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the focused control as it scrolls; the area itself is no stop for the keyboard.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollBars(m_scroll);
    m_pages->addWidget(m_scroll);

    m_mapButton->setFixedHeight(mapButtonHeight);
    m_mapButton->setTextStyle({mapButtonTextSize, {}, {}});
    connect(m_mapButton, &QAbstractButton::clicked, this, [this] { toggleMap(this); });
    m_mapButton->installEventFilter(this);
    // The bar's Show and Hide events are needed in eventFilter(), since they change the room left
    // for the map button without resizing the panel.
    m_scroll->verticalScrollBar()->installEventFilter(this);
    // Comes last because refresh() uses all the pages, the scroll bar and the map button.
    refresh();
}

// Builds the rows from top to bottom with empty texts, except the title; the refresh methods fill
// them in, which is also how a change of language reaches them. The caller must give the returned
// widget a parent.
QWidget *UmbAccessLeft::buildContent()
{
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    // The panel's palette is copied so that the scrolled content is painted in the same surface
    // colour as the other pages.
    content->setPalette(palette());
    // Setting m_column also marks the content as built: refresh() builds it only while this
    // pointer is null.
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(Theme::pageMargin, 30, Theme::pageMargin, Theme::pageMargin);
    m_column->setSpacing(0);

    // The product's name is the same in every language.
    m_title = textLabel(Theme::pageTitleSize, QFont::Bold);
    m_title->setText(QStringLiteral("Umbral Access"));
    m_column->addWidget(m_title);
    m_column->addWidget(new Spacing(0, Theme::pageTitleGap));

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_statusIndicator = new VTStatusIndicator(statusDotSize, VTStatusIndicatorState::inactive);
    m_statusText = textLabel(Theme::bodySize, QFont::DemiBold);
    statusRow->addWidget(m_statusIndicator);
    statusRow->addWidget(m_statusText, 1);
    m_column->addLayout(statusRow);
    m_column->addWidget(new Spacing(0, 15));

    m_addressLine = textLabel(Theme::bodySmallSize);
    m_countryLine = textLabel(Theme::bodySmallSize);
    // textLabel() turns wrapping on; here it is turned off so that the lead stays on one line and
    // the country name beside it takes the remaining width.
    m_countryLine->setWordWrap(false);
    // Countries come from the daemon: shown as text, never as markup, and on one line.
    m_countryName = new VTElidedLabel;
    m_countryName->setFont(VTFonts::text(Theme::bodySmallSize, QFont::Bold));
    m_countryName->setStyleSheet(colourText(Theme::darkBlue));
    auto *countryRow = new QHBoxLayout;
    countryRow->setSpacing(4);
    countryRow->addWidget(m_countryLine);
    countryRow->addWidget(m_countryName, 1);
    m_column->addWidget(m_addressLine);
    m_column->addWidget(new Spacing(0, 4));
    m_column->addLayout(countryRow);
    m_column->addWidget(new Spacing(0, 10));

    m_selectCountry = new VTButton({}, VTButtonType::link);
    connect(m_selectCountry, &QAbstractButton::clicked, this, &UmbAccessLeft::selectTargetCountry);
    m_column->addWidget(m_selectCountry, 0, Qt::AlignLeft);
    m_column->addWidget(new Spacing(0, 20));

    m_mainButton = new VTButton({}, VTButtonType::primary);
    m_mainButton->setFixedHeight(Theme::buttonHeight);
    m_mainButton->setFullWidth();
    connect(m_mainButton, &QAbstractButton::clicked, this, &UmbAccessLeft::pressMainButton);
    m_column->addWidget(m_mainButton);
    m_column->addWidget(new Spacing(0, 15));

    m_autoRetry = new VTCheckbox(false);
    m_autoRetryText = textLabel(Theme::bodySmallSize);
    connect(m_autoRetry, &VTCheckbox::valueChanged, this, &UmbAccessLeft::changeAutoRetry);
    m_column->addWidget(optionRow(m_autoRetry, m_autoRetryText));
    m_killSwitch = new VTCheckbox(false);
    m_killSwitchText = textLabel(Theme::bodySmallSize);
    connect(m_killSwitch, &VTCheckbox::valueChanged, this, &UmbAccessLeft::changeKillSwitch);
    m_column->addWidget(optionRow(m_killSwitch, m_killSwitchText));
    m_column->addWidget(new Spacing(0, 10));

    m_customizeLink = new VTButton({}, VTButtonType::link);
    connect(
        m_customizeLink, &QAbstractButton::clicked, this, [] { UmbralAccessProvider::instance().toggleCustomNodes(); });
    m_column->addWidget(m_customizeLink, 0, Qt::AlignLeft);
    // Takes up the spare height, so the rows stay together at the top of a tall window.
    m_column->addStretch();
    return content;
}

void UmbAccessLeft::showContent()
{
    // Built once the data is there: while the page loads, its labels' fonts and sizes would only
    // hold back the main view's first frame.
    QWidget *content = buildContent();
    // The scroll area takes ownership here. This has to come before the tab order is set, because
    // setTabOrder() needs both widgets in the same window.
    m_scroll->setWidget(content);
    // Taken into the window's tab order at its end; put back where they stood when built with the
    // panel, right after the map button and so before the map.
    QList<QWidget *> controls;
    // The controls are collected first and moved afterwards, since setTabOrder() rewrites the very
    // chain this loop walks. The walk ends at the first widget that is not inside the content.
    for (QWidget *next = content->nextInFocusChain(); content->isAncestorOf(next); next = next->nextInFocusChain()) {
        if (next->focusPolicy() != Qt::NoFocus)
            controls.append(next);
    }
    // Each control is placed after the one before it: with controls A, B and C the chain becomes
    // map button, A, B, C. Placing them all after the map button would reverse them.
    QWidget *previous = m_mapButton;
    for (QWidget *control : std::as_const(controls)) {
        setTabOrder(previous, control);
        previous = control;
    }
}

QWidget *UmbAccessLeft::optionRow(VTCheckbox *box, QLabel *label)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    // With a buddy set, a mnemonic in the label's text moves the focus to the box.
    label->setBuddy(box);
    return row;
}

// The order of the tests sets the priority: a load error hides everything else, even when data is
// there, and missing data shows the loading page. Content built earlier is kept behind those pages
// and is brought up to date before it is shown again.
void UmbAccessLeft::refresh()
{
    const auto &access = UmbralAccessProvider::instance();
    if (const std::optional<QString> &error = access.loadError()) {
        // Fixed texts: the load error is not translated either.
        setTextIfChanged(m_error, *error + QStringLiteral("\n\nPlease contact Veltrane if the error still persists."));
        m_pages->setCurrentWidget(m_error);
    } else if (!access.dataReady()) {
        m_pages->setCurrentWidget(m_loading);
    } else {
        if (!m_column)
            showContent();
        refreshStatus();
        refreshAddress();
        // The box takes its value from the provider at each refresh, so it shows the stored option
        // and not merely the last press.
        m_autoRetry->setValue(access.autoReconnect());
        setTextIfChanged(
            m_autoRetryText, translate(u"umbral_access.auto_retry_on_connection_lost_preserve_connectivity"));
        m_autoRetry->setAccessibleName(m_autoRetryText->text());
        m_killSwitch->setValue(access.killSwitch());
        setTextIfChanged(m_killSwitchText, translate(u"umbral_access.kill_switch_mode_preserve_anonymity"));
        m_killSwitch->setAccessibleName(m_killSwitchText->text());
        refreshCustomization();
        m_pages->setCurrentWidget(m_scroll);
    }
    // Runs whichever page is current, because the map button floats above all three.
    refreshMapButton();
}

void UmbAccessLeft::refreshStatus()
{
    const UserRouteStatus status = UmbralAccessProvider::instance().status();
    m_statusIndicator->setState(indicatorState(status));
    setTextIfChanged(
        m_statusText, translate(u"status.status_status", {{QStringLiteral("status"), routeStatusText(status)}}));
    const QString label = translate(mainButtonKey(status));
    if (m_mainButton->label() != label)
        m_mainButton->setLabel(label);
    m_mainButton->setType(status == UserRouteStatus::ROUTE_INACTIVE ? VTButtonType::primary : VTButtonType::secondary);
    // Only stopping blocks the button. During PENDING_START or a reconnection it can still be
    // pressed, and the press goes to connectOrDisconnect().
    m_mainButton->setButtonDisabled(status == UserRouteStatus::PENDING_STOP);
    m_mainButton->setLoading(UmbralAccessProvider::instance().connectBusy());
}

// The node in use comes first, then the chosen country, then the country of a chosen address. A
// choice with neither country nor address reads as "Automatic". For example, with no connected
// node and only an address chosen, the result is the country that getNodeByIP() finds for that
// address.
QString UmbAccessLeft::targetCountry() const
{
    const auto &access = UmbralAccessProvider::instance();
    if (const auto connected = access.getConnectedNodeIP(NodeRole::holo))
        return access.getNodeByIP(*connected).country;
    const VeltraneNodeConstraint choice = access.displayedNodeConstraint(NodeRole::holo);
    if (choice.country)
        return *choice.country;
    if (choice.ip)
        return access.getNodeByIP(*choice.ip).country;
    return translate(u"umbral_access.advanced.automatic");
}

void UmbAccessLeft::refreshAddress()
{
    const auto &access = UmbralAccessProvider::instance();
    const UserRouteStatus status = access.status();
    const VeltraneNodeConstraint choice = access.displayedNodeConstraint(NodeRole::holo);
    const QString automatic = translate(u"umbral_access.advanced.automatic");
    const QString ipKey = QStringLiteral("publicVisibleIp");
    QString countryLead;
    if (status == UserRouteStatus::ROUTE_ACTIVE) {
        const QString address = choice.ip.value_or(access.getConnectedNodeIP(NodeRole::holo).value_or(automatic));
        setTextIfChanged(
            m_addressLine, translate(u"umbral_access.your_public_ip_is_publicvisibleip", {{ipKey, address}}));
        countryLead = translate(u"umbral_access.country");
    } else {
        setTextIfChanged(m_addressLine, translate(u"umbral_access.selected_target_zurazavu"));
        countryLead = translate(u"umbral_access.ip_publicvisibleip__country", {{ipKey, choice.ip.value_or(automatic)}});
    }
    setTextIfChanged(m_countryLine, countryLead);
    m_countryName->setFullText(targetCountry());
    const QString link = translate(u"umbral_access.select_target_country");
    if (m_selectCountry->label() != link)
        m_selectCountry->setLabel(link);
    // The target can be changed here only while the route is inactive.
    m_selectCountry->setButtonDisabled(status != UserRouteStatus::ROUTE_INACTIVE);
}

void UmbAccessLeft::refreshCustomization()
{
    const bool shown = UmbralAccessProvider::instance().showCustomNodes();
    // The node panel exists only while it is shown. It is inserted at the index of the customize
    // link, so it appears in that link's place, and the link is hidden meanwhile.
    if (shown && !m_customization) {
        m_customization = new UmbAccessAdvancedCustomization;
        m_column->insertWidget(m_column->indexOf(m_customizeLink), m_customization);
    } else if (!shown && m_customization) {
        // The panel is destroyed at once, so a pointer taken from customization() must not be kept
        // across a refresh. The null lets the next showing build a new one.
        delete m_customization;
        m_customization = nullptr;
    }
    m_customizeLink->setVisible(!shown);
    const QString link = translate(u"umbral_access.advanced.customize_nodes");
    if (m_customizeLink->label() != link)
        m_customizeLink->setLabel(link);
}

void UmbAccessLeft::refreshMapButton()
{
    m_mapButton->setVisible(UmbralAccessProvider::instance().canToggleMap());
    const bool mapShown = screenBigEnoughForMap(this);
    const QString label = translate(mapShown ? u"common.hide_map" : u"common.show_map");
    // The icon depends on the same condition as the label, so both change together: the map icon
    // goes with "show map", and no icon with "hide map".
    if (m_mapButton->label() != label) {
        m_mapButton->setLabel(label);
        m_mapButton->setTrailingIcon(mapShown ? std::nullopt : std::optional(MaterialIcon::map));
    }
    placeMapButton();
}

void UmbAccessLeft::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is anchored to the bottom right corner, so each new size moves it.
    placeMapButton();
}

bool UmbAccessLeft::eventFilter(QObject *watched, QEvent *event)
{
    // The floating button has no layout to size it: a new label takes its room only once shown.
    if (watched == m_mapButton && event->type() == QEvent::LayoutRequest)
        placeMapButton();
    // It stays clear of the scroll bar as the bar comes and goes.
    const bool barShownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (watched == m_scroll->verticalScrollBar() && barShownOrHidden)
        placeMapButton();
    // The watched events are only observed; passing them on lets the button and the bar handle
    // them as usual.
    return QWidget::eventFilter(watched, event);
}

void UmbAccessLeft::placeMapButton()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // With a panel 300 wide, a visible bar of 10 and a button 80 wide, right is 290 and the
    // button's x is 290 - 80 - 10 = 200. A hidden bar takes no room, which gives 210.
    const int right = width() - (bar->isVisible() ? bar->width() : 0);
    // Must precede the move, which reads the button's width and height.
    m_mapButton->adjustSize();
    m_mapButton->move(
        right - m_mapButton->width() - mapButtonMargin, height() - m_mapButton->height() - mapButtonMargin);
    // The pages are siblings that fill the panel, so the button has to be lifted above them.
    m_mapButton->raise();
}

void UmbAccessLeft::selectTargetCountry()
{
    // "Automatic" sits at index 0 and the countries follow from index 1; the callback below relies
    // on this.
    QStringList items {translate(u"umbral_access.advanced.automatic")};
    items += sortedForReading(UmbralAccessProvider::instance().getCountryPool(NodeRole::holo));
    // The callback holds its own copy of the list, so the index still matches what was shown if
    // the country pool changes while the dialog is open. The current country is preselected;
    // indexOf() gives -1 if the list lacks it.
    showSelectDialog(
        this,
        [items](int index) {
            // Starts empty, so choosing index 0 stores an empty constraint, which means automatic.
            // Choosing a country replaces the whole earlier choice for this hop, including a
            // chosen address.
            VeltraneNodeConstraint constraint;
            if (index > 0)
                constraint.country = items.at(index);
            UmbralAccessProvider::instance().setNodeConstraint(NodeRole::holo, constraint);
        },
        items, translate(u"umbral_access.select_target_country"), int(items.indexOf(targetCountry())));
}

void UmbAccessLeft::changeAutoRetry(bool enabled)
{
    auto &access = UmbralAccessProvider::instance();
    if (access.status() != UserRouteStatus::ROUTE_INACTIVE) {
        // The box already shows the pressed value, so it is set back to the stored one before the
        // alert.
        m_autoRetry->setValue(access.autoReconnect());
        showAlertCannotChangeData(this);
        return;
    }
    access.setAutoRetry(enabled);
}

void UmbAccessLeft::changeKillSwitch(bool enabled)
{
    auto &access = UmbralAccessProvider::instance();
    // The route's state is tested before the dependency on auto reconnect, so a refused press
    // shows one alert, not two. Both refusals restore the stored value first.
    if (access.status() != UserRouteStatus::ROUTE_INACTIVE) {
        m_killSwitch->setValue(access.killSwitch());
        showAlertCannotChangeData(this);
        return;
    }
    if (!access.autoReconnect()) {
        m_killSwitch->setValue(access.killSwitch());
        showAlert(this, translate(u"umbral_access.kill_switch_requires_auto_reconnect_to_be_enabled"));
        return;
    }
    access.setKillSwitch(enabled);
}

void UmbAccessLeft::pressMainButton()
{
    // The task is started without waiting for its end, so the click returns while connecting goes
    // on. The provider decides between connecting and disconnecting, and its messages come back
    // through the callback as alerts on this panel.
    startDetached(UmbralAccessProvider::instance().connectOrDisconnect(
        ScreenContext(this, [this](const QString &message) { showAlert(this, message); })));
}
