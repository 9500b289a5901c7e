#pragma once

#include <QObject>

// Whether a user is signed in, and whether this client is too old to be used.
enum class AuthStatus { notReady, loggedIn, loggedOut, mustUpgrade };

// Who is signed in.
class AuthProvider : public QObject {
    Q_OBJECT
public:
    static AuthProvider &instance();

    AuthStatus status() const { return m_status; }

    // Marks the user signed out at once, while the sign-out itself is still under way.
    void setStatus();
    // Back to not ready, without notifying.
    void reset();

signals:
    void changed();

private:
    AuthProvider() = default;

    AuthStatus m_status = AuthStatus::notReady;
};
