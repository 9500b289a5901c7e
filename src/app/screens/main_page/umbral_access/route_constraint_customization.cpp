/*
 * Builds one select button per hop and leads the user through one or two dialogs to a node
 * constraint. A press opens the list of kinds; automatic is stored at once, while the other kinds
 * open a second list through selectFromList(). Where choices are kept is left to the subclass:
 * nodeConstraint(), connectedNodeIP() and hopsDisabled() supply what refresh() draws, and
 * chooseNodeConstraint() receives the pick. Nothing here redraws after a pick, so the subclass has
 * to call refresh() when its state changes.
 */
#include "app/screens/main_page/umbral_access/route_constraint_customization.h"

#include "app/components/select_dialog.h"
#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"
#include "app/providers/node_lists.h"
#include "i18n/locale_settings.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Lets the first dialog finish closing before the list opens.
constexpr std::chrono::milliseconds secondDialogDelay(50);

struct HopGroup {
    QStringView headingKey;
    QList<NodeRole> roles;
};

// The order of groups, and of roles within a group, is the order on screen. The list is built on
// first use and shared by every panel.
const QList<HopGroup> &hopGroups()
{
    static const QList<HopGroup> groups {
        {u"umbral_access.advanced.select_pu1_and_pu2_nodes_your_device_will_firstly_conne",
            {NodeRole::pu1, NodeRole::pu2}},
        {u"umbral_access.advanced.select_slave_node_this_node_transfers_data_among_pu2_ma", {NodeRole::slave}},
        {u"umbral_access.advanced.select_master_node_your_data_exits_from_this_node", {NodeRole::master}},
        {u"umbral_access.advanced.select_zurazavu_this_is_your_public_ip", {NodeRole::holo}},
    };
    return groups;
}

} // namespace

// Headings and buttons are left without text, so a subclass must call refresh() once it is
// constructed.
RouteConstraintCustomization::RouteConstraintCustomization(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    for (const HopGroup &group : hopGroups()) {
        m_column->addWidget(new Spacing(0, 15));
        auto *heading = new QLabel;
        heading->setWordWrap(true);
        heading->setFont(VTFonts::text(Theme::bodySmallSize));
        heading->setStyleSheet(QStringLiteral("color: #%1;").arg(Theme::darkBlue, 6, 16, QLatin1Char('0')));
        // The key is kept beside its label so that refresh() can translate the heading again after
        // a change of language.
        m_headings.append({heading, group.headingKey});
        m_column->addWidget(heading);
        m_column->addWidget(new Spacing(0, 5));
        for (NodeRole role : group.roles) {
            // The gap goes between buttons of one group, so just pu2 gets one, being second after
            // pu1.
            if (role != group.roles.first())
                m_column->addWidget(new Spacing(0, 10));
            auto *button = new VTButton({}, VTButtonType::select);
            button->setFixedHeight(Theme::buttonHeight);
            button->setFullWidth();
            connect(button, &QAbstractButton::clicked, this, [this, role] { selectConstraint(role); });
            m_hopButtons.insert(role, button);
            m_column->addWidget(button);
        }
    }
}

QString RouteConstraintCustomization::title(NodeRole role)
{
    switch (role) {
    case NodeRole::pu1:
        return translate(u"umbral_access.advanced.select_pu1_node");
    case NodeRole::pu2:
        return translate(u"umbral_access.advanced.select_pu2_node");
    case NodeRole::slave:
        return translate(u"umbral_access.advanced.select_slave_node");
    case NodeRole::master:
        return translate(u"umbral_access.advanced.select_master_node");
    case NodeRole::holo:
        // Shares the return after the switch, which also gives the function a result on every
        // path.
        break;
    }
    return translate(u"umbral_access.advanced.select_zurazavu");
}

QString RouteConstraintCustomization::getNodeDisplayConstraint(NodeRole role) const
{
    const std::optional<QString> connected = connectedNodeIP(role);
    const QString info
        = connected ? translate(u"umbral_access.current_info", {{QStringLiteral("info"), *connected}}) : QString();
    // The first field set wins, in the order country, address, continent; with none set the hop
    // reads as automatic. An address choice leaves out the connected address and adds the node's
    // country instead: address A in country FR reads "A (FR)".
    const VeltraneNodeConstraint choice = nodeConstraint(role);
    if (choice.country)
        return *choice.country + u' ' + info;
    if (choice.ip)
        return *choice.ip + QStringLiteral(" (") + NodeLists::instance().nodeByAddress(*choice.ip).country + u')';
    if (choice.continent)
        return *choice.continent + u' ' + info;
    return translate(u"umbral_access.advanced.automatic") + u' ' + info;
}

void RouteConstraintCustomization::selectConstraint(NodeRole role)
{
    const QStringList kinds {translate(u"umbral_access.advanced.automatic"),
        translate(u"umbral_access.advanced.by_continent"), translate(u"umbral_access.advanced.by_country"),
        translate(u"umbral_access.advanced.by_node_ip")};
    // The dialog's callback runs later, when the panel may be gone; a QPointer turns null in that
    // case.
    const QPointer<RouteConstraintCustomization> panel(this);
    showSelectDialog(
        this,
        [panel, role](int index) {
            if (!panel)
                return;
            // Everything is captured by value, since this helper has gone out of scope when the
            // timer fires. The panel is also the timer's context object, so the call is dropped if
            // the panel is destroyed during the delay, and the pointer needs no second test.
            const auto later = [panel, role](void (RouteConstraintCustomization::*select)(NodeRole)) {
                QTimer::singleShot(secondDialogDelay, panel, [panel, role, select] { (panel->*select)(role); });
            };
            // The cases follow the order of `kinds`, with the default standing for the last entry,
            // the node address. A kind added or moved there must be matched here.
            switch (index) {
            case 0:
                panel->chooseNodeConstraint(role, VeltraneNodeConstraint());
                return;
            case 1:
                later(&RouteConstraintCustomization::selectConstraintByContinent);
                return;
            case 2:
                later(&RouteConstraintCustomization::selectConstraintByCountry);
                return;
            default:
                later(&RouteConstraintCustomization::selectConstraintByIP);
                return;
            }
        },
        kinds, title(role));
}

void RouteConstraintCustomization::selectConstraintByContinent(NodeRole role)
{
    // The callback keeps its own copy of the list, so the index still means the entry the user saw
    // even if the node lists are reloaded while the dialog is open.
    const QStringList continents = NodeLists::instance().continentPool(role);
    selectFromList(role, continents, [continents](int index) {
        VeltraneNodeConstraint constraint;
        constraint.continent = continents.at(index);
        return constraint;
    });
}

void RouteConstraintCustomization::selectConstraintByCountry(NodeRole role)
{
    // The sorted list is the one captured: if sorting turns FR, DE into DE, FR, index 0 has to
    // give DE.
    const QStringList countries = sortedForReading(NodeLists::instance().countryPool(role));
    selectFromList(role, countries, [countries](int index) {
        VeltraneNodeConstraint constraint;
        constraint.country = countries.at(index);
        return constraint;
    });
}

void RouteConstraintCustomization::selectConstraintByIP(NodeRole role)
{
    const QList<VeltraneNode> nodes = NodeLists::instance().nodePool(role);
    QStringList items;
    items.reserve(nodes.size());
    // Item i is made from node i, so the chosen index leads straight to the address and the shown
    // text never has to be parsed.
    for (const VeltraneNode &node : nodes)
        items.append(node.address + QStringLiteral(" (") + node.country + u')');
    selectFromList(role, items, [nodes](int index) {
        VeltraneNodeConstraint constraint;
        constraint.ip = nodes.at(index).address;
        return constraint;
    });
}

void RouteConstraintCustomization::selectFromList(
    NodeRole role, const QStringList &items, std::function<VeltraneNodeConstraint(int)> choice)
{
    const QPointer<RouteConstraintCustomization> panel(this);
    showSelectDialog(
        this,
        [panel, role, choice](int index) {
            // `choice` turns the index into a constraint with a single field set, and runs just if
            // the panel still exists.
            if (panel)
                panel->chooseNodeConstraint(role, choice(index));
        },
        items, title(role));
}

void RouteConstraintCustomization::refresh()
{
    for (const auto &[heading, key] : m_headings)
        heading->setText(translate(key));
    // Asked once per redraw, so all hops are enabled or disabled together.
    const bool disabled = hopsDisabled();
    for (auto it = m_hopButtons.cbegin(); it != m_hopButtons.cend(); ++it) {
        VTButton *button = it.value();
        const QString label = getNodeDisplayConstraint(it.key());
        // An unchanged label is not set again, which spares the button needless work on frequent
        // refreshes.
        if (button->label() != label)
            button->setLabel(label);
        button->setButtonDisabled(disabled);
        // Five buttons may read alike; the hop's title tells them apart.
        button->setAccessibleName(title(it.key()) + QStringLiteral(": ") + label);
    }
}
