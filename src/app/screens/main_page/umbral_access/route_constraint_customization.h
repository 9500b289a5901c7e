#pragma once

#include "models/node_model.h"
#include "models/route_constraint_model.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class VTButton;

// The node choice of a route's five hops: a heading and a button per hop, each button showing the
// hop's choice and opening the choice of "Automatic", a continent, a country or a node address.
// The lists to choose from are always the shared node lists (NodeLists).
//
// A variant supplies only the state behind the panel:
//  - nodeConstraint: the choice shown for a hop;
//  - connectedNodeIP: the address the hop uses in the running route, if any;
//  - chooseNodeConstraint: where a new choice goes;
//  - hopsDisabled: whether the hop buttons refuse presses.
// The variant calls refresh() at the end of its constructor and whenever its state changes; the
// panel updates its texts and buttons in place. Below the hop buttons, `column()` takes any further
// rows the variant needs.
class RouteConstraintCustomization : public QWidget {
    Q_OBJECT
public:
    // The text of `role`'s button: the choice (a country before an address before a continent, or
    // "Automatic"), followed by the address in use unless the choice is an address.
    QString getNodeDisplayConstraint(NodeRole role) const;
    // The four-way choice for `role`; the list of the chosen kind opens once this dialog has closed.
    void selectConstraint(NodeRole role);
    void selectConstraintByContinent(NodeRole role);
    void selectConstraintByCountry(NodeRole role);
    void selectConstraintByIP(NodeRole role);

    VTButton *hopButton(NodeRole role) const { return m_hopButtons.value(role); }
    // Brings every text, label and enablement up to date.
    virtual void refresh();

protected:
    explicit RouteConstraintCustomization(QWidget *parent = nullptr);

    virtual VeltraneNodeConstraint nodeConstraint(NodeRole role) const = 0;
    virtual std::optional<QString> connectedNodeIP(NodeRole role) const = 0;
    virtual void chooseNodeConstraint(NodeRole role, const VeltraneNodeConstraint &constraint) = 0;
    virtual bool hopsDisabled() const = 0;

    QVBoxLayout *column() const { return m_column; }

private:
    // The title of `role`'s dialogs in the current language.
    static QString title(NodeRole role);
    void selectFromList(NodeRole role, const QStringList &items, std::function<VeltraneNodeConstraint(int)> choice);

    QVBoxLayout *m_column;
    QMap<NodeRole, VTButton *> m_hopButtons;
    // Each heading with its translation key.
    QList<std::pair<QLabel *, QStringView>> m_headings;
};
