#pragma once

#include <QObject>

#include <functional>

// How a screen follows the state it shows: every change announced by the objects it follows asks for
// one call of the screen's refresh, and however many arrive in one pass of the event loop, the
// refresh runs once, after that pass. Dies with the screen, which then is refreshed no more.
class CoalescedRefresh : public QObject {
    Q_OBJECT
public:
    CoalescedRefresh(QObject *screen, std::function<void()> refresh);

    // Follows `signal` of `source`.
    template <typename Source, typename Signal> CoalescedRefresh *follow(const Source *source, Signal signal)
    {
        connect(source, signal, this, &CoalescedRefresh::schedule);
        return this;
    }
    // Asks for a refresh after the current pass of the event loop.
    void schedule();

private:
    void run();

    std::function<void()> m_refresh;
    bool m_scheduled = false;
};
