#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

class PageRefreshTimer;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ServiceCard;
class VTLabel;

// The list of the organisation's services, one card each, or the loading view while the list is
// not ready. Reloads the list while it is shown, at the program-wide refresh period.
class UmbServLeft : public QWidget {
    Q_OBJECT
public:
    explicit UmbServLeft(QWidget *parent = nullptr);
    // The next visit starts with the loading view again.
    ~UmbServLeft() override;

    // The cards in the daemon's order.
    QList<ServiceCard *> cards() const;
    QWidget *loadingView() const { return m_loading; }
    VTLabel *emptyText() const { return m_emptyText; }
    PageRefreshTimer *refreshTimer() const { return m_refreshTimer; }

    // Brings the view up to date with the services and their routes, keeping cards by service id.
    void refresh();

private:
    // The first load of a visit shows the loading view; the periodic ones keep the list on screen.
    QCoro::Task<> load();

    QStackedLayout *m_views;
    QWidget *m_loading;
    QScrollArea *m_scroll;
    QVBoxLayout *m_cardColumn;
    VTLabel *m_emptyText;
    QHash<QString, ServiceCard *> m_cards;
    bool m_loadedOnce = false;
    PageRefreshTimer *m_refreshTimer;
};
