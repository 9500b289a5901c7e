#include "app/screens/main_page/shroud_platform/platform_route_row.h"

#include "app/components/outside_text.h"
#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_icon.h"
#include "app/components/vt_theme.h"
#include "app/providers/global_provider.h"
#include "app/providers/node_lists.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/shroud_platform/platform_route_texts.h"
#include "i18n/locale_settings.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize actionSize(125, Theme::compactButtonHeight);
constexpr int actionGap = 5;
constexpr int restartIconSize = 18;
constexpr int bootTickSize = 30;
constexpr int periodTextSize = 12;
const QString kBlank = QStringLiteral("         ");
// A cell lays out at most this much of a line of text from the daemon, and at most this many lines:
// wrapping a megabyte would hold the window for a minute.
constexpr qsizetype kShownLineCharacters = 64;
constexpr qsizetype kShownLines = 12;

QLabel *cellText(bool wraps = false)
{
    auto *label = new QLabel;
    label->setFont(VTFonts::text(Theme::bodySmallSize));
    label->setWordWrap(wraps);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

VTButton *actionButton()
{
    auto *button = new VTButton(QString(), VTButtonType::primary);
    button->setFixedSize(actionSize);
    button->setTextStyle({.size = Theme::compactButtonTextSize, .colour = std::nullopt, .weight = std::nullopt});
    return button;
}

// The buttons of a row share one width: the usual one, or more while a label needs it ("Verbindung
// wird hergestellt..." does not fit where "Connecting..." does).
void fitActionWidth(const QList<VTButton *> &buttons)
{
    int width = actionSize.width();
    for (const VTButton *button : buttons)
        width = std::max(width, button->sizeHint().width());
    for (VTButton *button : buttons)
        button->setFixedWidth(width);
}

// Shows a bounded start of `text`; when that is not all of it, the tooltip has the rest.
void showCellText(QLabel *cell, const QString &text)
{
    const QString shown = boundedOutsideLines(text, kShownLines, kShownLineCharacters);
    if (cell->text() != shown)
        cell->setText(shown);
    cell->setToolTip(shown == text ? QString() : outsideTextToolTip(text));
}

// Renaming tells assistive technology; a name that stays is left alone.
void nameAccessibly(QWidget *widget, const QString &accessibleName)
{
    if (widget->accessibleName() != accessibleName)
        widget->setAccessibleName(accessibleName);
}

QVBoxLayout *column(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

PlatformRouteRow::PlatformRouteRow(qint64 key, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_tick(new VTCheckbox(false))
    , m_refreshCell(new QWidget)
    , m_restart(new VTButton(QString(), VTButtonType::link))
    , m_period(cellText())
    , m_routeId(cellText())
    , m_name(cellText(true))
    , m_source(cellText(true))
    , m_sourceFilter(cellText(true))
    , m_destinationFilter(cellText(true))
    , m_summary(cellText(true))
    , m_actions(new QWidget)
    , m_connect(actionButton())
    , m_edit(actionButton())
    , m_delete(actionButton())
    , m_bootCell(new QWidget)
    , m_bootTick(new VTIcon(MaterialIcon::check, bootTickSize, QColor(Theme::eyeShown)))
    , m_bootBlank(cellText())
{
    m_restart->setContent(new VTIcon(MaterialIcon::refresh, restartIconSize, QColor(Theme::plainText)));
    m_restart->setFixedSize(restartIconSize + 2 * actionGap, restartIconSize + 2 * actionGap);
    m_period->setFont(VTFonts::text(periodTextSize));
    QVBoxLayout *refreshColumn = column(m_refreshCell);
    refreshColumn->addStretch();
    refreshColumn->addWidget(m_restart, 0, Qt::AlignHCenter);
    refreshColumn->addWidget(m_period, 0, Qt::AlignHCenter);
    refreshColumn->addStretch();

    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QVBoxLayout *actions = column(m_actions);
    actions->addStretch();
    actions->addWidget(m_connect);
    actions->addWidget(new Spacing(0, actionGap));
    actions->addWidget(m_edit);
    actions->addWidget(new Spacing(0, actionGap));
    actions->addWidget(m_delete);
    actions->addStretch();

    m_bootBlank->setText(kBlank);
    QVBoxLayout *boot = column(m_bootCell);
    boot->addWidget(m_bootTick, 0, Qt::AlignCenter);
    boot->addWidget(m_bootBlank);

    connect(m_tick, &VTCheckbox::valueChanged, this, [this](bool value) {
        ShroudPlatformProvider::instance().setRouteTicked(m_key, value);
        emit ticked();
    });
    connect(m_restart, &QAbstractButton::clicked, this, [this] { emit restartPressed(m_key); });
    connect(m_connect, &QAbstractButton::clicked, this, [this] { emit connectPressed(m_key); });
    connect(m_edit, &QAbstractButton::clicked, this, [this] { emit editPressed(m_key); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deletePressed(m_key); });
    refresh();
}

QList<VTTableCell> PlatformRouteRow::cells() const
{
    return {m_tick, m_refreshCell, m_routeId, m_name, m_source, m_sourceFilter, m_destinationFilter, m_summary,
        m_actions, m_bootCell};
}

void PlatformRouteRow::refresh()
{
    const ShroudPlatformProvider &platform = ShroudPlatformProvider::instance();
    const GlobalProvider &global = GlobalProvider::instance();
    const VeltranePlatformRouteConstraint route = platform.platformRoutes().value(m_key);
    const UserRouteStatus status = platform.getRouteStatusByKey(m_key);
    const std::optional<qint64> routeId = platform.getRouteId(m_key);
    const std::optional<VeltraneRoute> running = routeId ? global.routeTable().value(*routeId) : std::nullopt;
    const QString routeName = route.filterName.value_or(QString());

    m_tick->setValue(platform.isCheckboxSelected(m_key));
    m_tick->setEnabled(platform.canSelectCheckbox(m_key));
    nameAccessibly(m_tick, translate(u"shroud_platform.name") + QLatin1Char(' ') + routeName);

    nameAccessibly(m_restart, translate(u"shroud_platform.refresh_routes") + QLatin1Char(' ') + routeName);
    m_period->setText(route.refreshPeriod);
    m_routeId->setText(running && *routeId != -1 ? QString::number(*routeId) : QString());
    showCellText(m_name, routeName);
    showCellText(m_source, route.dataSource);
    showCellText(m_sourceFilter, route.dataSourceFilter);
    showCellText(m_destinationFilter, destinationFilterText(route.protocols));
    showCellText(m_summary, nodeSummary(route.veltraneRouteConstraint, running, [](const QString &address) {
        return NodeLists::instance().nodeByAddress(address);
    }));
    // The summary breaks its own lines; wrapping them again only makes the row taller.
    m_summary->setMinimumWidth(m_summary->fontMetrics().boundingRect(QRect(), 0, m_summary->text()).width());

    const bool inactive = status == UserRouteStatus::ROUTE_INACTIVE;
    const bool pending = status == UserRouteStatus::PENDING_START || status == UserRouteStatus::PENDING_STOP;
    const VTButtonType look = inactive ? VTButtonType::primary : VTButtonType::secondary;
    const struct {
        VTButton *button;
        QString label;
        bool disabled;
        bool busy;
    } actions[] = {
        {m_connect, translate(connectLabelKey(status)), pending || platform.isCheckboxSelected(m_key),
            platform.connectBusy(m_key)},
        // A route being saved may be this one; it is edited again once the daemon has it.
        {m_edit, translate(u"common.edit"), !inactive || platform.saveBusy(), false},
        {m_delete, translate(u"common.delete"), !inactive, platform.deleteBusy(m_key)},
    };
    for (const auto &action : actions) {
        action.button->setType(look);
        // A new label rebuilds the button; a route event changes few of them.
        if (action.button->label() != action.label)
            action.button->setLabel(action.label);
        action.button->setButtonDisabled(action.disabled);
        action.button->setLoading(action.busy);
        // Named after the route too, so that each row's buttons can be told apart; the button
        // renames itself whenever it changes, so this comes last.
        nameAccessibly(action.button, action.label + QLatin1Char(' ') + routeName);
    }
    fitActionWidth({m_connect, m_edit, m_delete});

    m_bootTick->setVisible(route.startOnBoot);
    m_bootBlank->setVisible(!route.startOnBoot);
}
