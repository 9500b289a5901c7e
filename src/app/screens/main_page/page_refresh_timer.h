#pragma once

#include "app/providers/app_route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

// Reloads a mode screen's data while the screen lives, at the program-wide refresh period. Once the
// screen has been drawn for the first time it loads at once and then every period, following every
// change of the period; at "Off" it loads nothing more. A screen opened while refreshing is off loads
// once. Dies with the screen, which cancels the timer and ends the screen's load.
class PageRefreshTimer : public QObject {
    Q_OBJECT
public:
    // `load` is the screen's load through ScreenLoads, so a tick that finds one in flight adds
    // nothing. `screenRoute` is the screen's own route: the timer only runs while it is current.
    PageRefreshTimer(QWidget *screen, AppRoute screenRoute, std::function<QCoro::Task<>()> load);
    ~PageRefreshTimer() override;

    bool isRunning() const { return m_timer.isActive(); }
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin();
    void restart(std::chrono::milliseconds period);

    AppRoute m_screenRoute;
    std::function<QCoro::Task<>()> m_load;
    QTimer m_timer;
    bool m_begun = false;
};
