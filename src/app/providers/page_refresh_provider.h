#pragma once

#include "app/providers/app_route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// How often the shown mode screen reloads its data from the daemon: one choice for the whole
// program run, never stored, so every start begins with "Auto".
class PageRefreshProvider : public QObject {
    Q_OBJECT
public:
    static PageRefreshProvider &instance();

    // The names the refresh menu offers, in its order.
    static const QStringList &periodNames();
    // "Off" and anything that does not read as a whole number of seconds ("10s") or minutes ("5m")
    // is zero, which means no periodic refresh; "Auto" is 30 seconds.
    static std::chrono::seconds periodOf(const QString &name);

    const QString &selectedRefreshPeriod() const { return m_selectedRefreshPeriod; }
    std::chrono::seconds refreshPeriod() const { return m_refreshPeriod; }

    // Takes the name and its period, and notifies.
    void updateSelectedRefreshPeriod(const QString &name);

    // The one load of a screen while refreshing is off: runs `load` when `screen` is the current
    // screen and waits for it. Its failure is logged, never thrown.
    static QCoro::Task<> handleDurationZeroCase(AppRoute screen, std::function<QCoro::Task<>()> load);

    // Restores "Auto" without notifying.
    void reset();

signals:
    void changed();

private:
    PageRefreshProvider() = default;

    QString m_selectedRefreshPeriod = QStringLiteral("Auto");
    std::chrono::seconds m_refreshPeriod = std::chrono::seconds(30);
};
