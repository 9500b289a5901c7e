#pragma once

#include <QHash>
#include <QWidget>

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

    // Brings the view up to date with the services and their routes, keeping cards by service id.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();

    QStackedLayout *m_views;
    QWidget *m_loading;
    QScrollArea *m_scroll;
    QVBoxLayout *m_cardColumn;
    VTLabel *m_emptyText;
    QHash<QString, ServiceCard *> m_cards;
    bool m_loadedOnce = false;
};
