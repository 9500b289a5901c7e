#pragma once

#include "app/providers/app_route.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// What the window does with the state objects as the router moves, without a widget: a mode screen's
// page is made when the router shows that screen after another one, the loading screen or the sign-in
// form (as after a reconnect), and starts its first load; a page that goes ends its screen's loads and
// clears what it showed.
class WindowPages : public QObject {
public:
    // Runs an operation on without awaiting it.
    using Launch = std::function<void(std::function<QCoro::Task<>()>)>;

    explicit WindowPages(Launch launch);

    // The page of `screen` is shown and its first load has ended.
    bool loaded(AppRoute screen) const;
    // Changes whenever a page opens or closes: a press on a page that has gone since does nothing.
    quint64 page() const { return m_pageChanges; }
    // One load of `screen`'s data: the first one of its page, or a refresh tick's.
    static QCoro::Task<> load(AppRoute screen, bool first);

private:
    void follow();
    void close(AppRoute page);

    Launch m_launch;
    std::optional<AppRoute> m_page;
    quint64 m_pageChanges = 0;
    // Shared with the page's first load, which may outlive the page.
    std::shared_ptr<bool> m_loaded;
};
