#pragma once

#include "app/components/vt_data_table.h"

#include <QObject>

class QLabel;
class VTButton;
class VTCheckbox;
class VTIcon;

// The controls of one row of the platform routes table. They are made once per route and updated in
// place, so a status change never rebuilds the table.
class PlatformRouteRow : public QObject {
    Q_OBJECT
public:
    PlatformRouteRow(qint64 key, QObject *parent);

    qint64 key() const { return m_key; }
    // The ten cells, in column order; the table takes them over.
    QList<VTTableCell> cells() const;
    // Reads the route, its status and its ticks again.
    void refresh();

signals:
    // The tick changed; the screen redraws without notifying the state.
    void ticked();
    void connectPressed(qint64 key);
    void restartPressed(qint64 key);
    void editPressed(qint64 key);
    void deletePressed(qint64 key);

private:
    qint64 m_key;
    VTCheckbox *m_tick;
    QWidget *m_refreshCell;
    VTButton *m_restart;
    QLabel *m_period;
    QLabel *m_routeId;
    QLabel *m_name;
    QLabel *m_source;
    QLabel *m_sourceFilter;
    QLabel *m_destinationFilter;
    QLabel *m_summary;
    QWidget *m_actions;
    VTButton *m_connect;
    VTButton *m_edit;
    VTButton *m_delete;
    QWidget *m_bootCell;
    VTIcon *m_bootTick;
    QLabel *m_bootBlank;
};
