#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Stands in for the world map control until it is available: the same calls, an empty area.
struct MapNode {
    double lat = 0;
    double lng = 0;
    QString label;
    QString id;

    bool operator==(const MapNode &other) const { return lat == other.lat && lng == other.lng; }
};

class VTMap : public QWidget {
    Q_OBJECT
public:
    explicit VTMap(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    void setNodes(QList<MapNode> nodes) { m_nodes = std::move(nodes); }
    void setOnNodeTap(std::function<void(const QString &id)>) { }
    void setOnGroupTap(std::function<void(const QStringList &ids)>) { }
    void resetView() { }

private:
    QList<MapNode> m_nodes;
};
