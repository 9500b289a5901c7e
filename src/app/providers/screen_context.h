#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// The screen an operation was started from, and the one way every operation tells its user how it
// went. Once that screen is closed the operation shows nothing and skips the work that was only for
// the screen.
class ScreenContext {
public:
    using AlertSink = std::function<void(const QString &message)>;

    // No screen: nothing is ever shown.
    ScreenContext() = default;
    ScreenContext(QObject *screen, AlertSink showAlert)
        : m_screen(screen)
        , m_showAlert(std::move(showAlert))
    {
    }

    bool isOpen() const { return !m_screen.isNull(); }
    void showAlert(const QString &message) const
    {
        if (isOpen() && m_showAlert)
            m_showAlert(message);
    }
    // Shows why an operation failed: a platform or engine error with its own message ("Error: ..."),
    // anything else logged after `what` and shown as the unknown error.
    void showFailure(const std::exception &error, const QString &what) const;

private:
    QPointer<QObject> m_screen;
    AlertSink m_showAlert;
};
