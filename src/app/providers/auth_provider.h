#pragma once

#include "models/user_model.h"
#include "models/version_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

// Whether a user is signed in, and whether this client is too old to be used.
enum class AuthStatus { notReady, loggedIn, loggedOut, mustUpgrade };

// Who is signed in, and how this client's version compares with the latest published one.
class AuthProvider : public QObject {
    Q_OBJECT
public:
    static AuthProvider &instance();

    AuthStatus status() const { return m_status; }
    const std::optional<VeltraneUser> &user() const { return m_user; }
    const std::optional<VeltraneVersion> &currentVersion() const { return m_currentVersion; }
    const std::optional<VeltraneVersion> &latestVersion() const { return m_latestVersion; }

    // Checks the version, then signs `user` in, or marks nobody signed in; a client that must be
    // upgraded stores no user. Daemon errors go to the caller.
    QCoro::Task<> init(std::optional<VeltraneUser> user);
    // Demands an upgrade when the latest published version is newer than this client.
    QCoro::Task<> checkVersion();
    // Reloads the user from the daemon; false, and signed out, when that fails. Does not notify.
    QCoro::Task<bool> reloadUser();
    // Signs out at the daemon and forgets the user.
    QCoro::Task<> logout();
    // Marks the user signed out at once, while the sign-out itself is still under way.
    void setStatus();
    // Back to not ready with no user or versions, without notifying. Work still waiting for the
    // daemon is abandoned and changes nothing when it resumes.
    void reset();

signals:
    void changed();

private:
    AuthProvider() = default;
    // Route status notifications follow whether a user is signed in.
    void takeStatus(AuthStatus status);

    AuthStatus m_status = AuthStatus::notReady;
    std::optional<VeltraneUser> m_user;
    std::optional<VeltraneVersion> m_currentVersion;
    std::optional<VeltraneVersion> m_latestVersion;
    // Counts resets, so work that started before one recognises itself as abandoned.
    quint64 m_epoch = 0;
};
