#pragma once

#include "runtime/rpc_desktop.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

// Boots the client against the daemon, and boots it again after a failed boot or a lost connection.
// At most one boot chain is alive: a reboot or a lost connection abandons the one before, whose
// remaining steps then change nothing.
class VeltraneApplication : public QObject {
    Q_OBJECT
public:
    using TransportFactory = std::function<QCoro::Task<std::shared_ptr<RPCTransport>>()>;

    static VeltraneApplication &instance();

    // Connects, checks the daemon's build, loads the user and shows the first screen. Never throws;
    // a failure shows the cannot-connect text and schedules a reboot.
    QCoro::Task<> boot(QObject *element);
    // Resets all state and boots again from the element of the last boot.
    QCoro::Task<> reboot();
    // Abandons every boot chain and returns all state to how it was before the first boot.
    void reset();
    // Reboots once the retry delay has passed, unless a newer boot chain has started meanwhile.
    QCoro::Task<> delayedReboot();
    // The daemon connection ended: announces it, shows the lost-connection text on the loading
    // screen, reboots later.
    QCoro::Task<> setAppCrash();
    // Ends every screen's load, stops every route and lets them wind down, clears the modes, deletes
    // the user's platform routes while still signed in, then signs out without waiting for the
    // daemon's answer and shows the sign-in form. Asks no confirmation.
    QCoro::Task<> signOut();

    // The pause before a reboot; five seconds unless a test shortens it.
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }
    // How long the routes are given to stop before the sign-out; a second unless a test shortens it.
    void setRoutesWindDown(std::chrono::milliseconds windDown) { m_routesWindDown = windDown; }
    // Where the transport comes from; the platform's own unless a test points it elsewhere.
    void setTransportFactory(TransportFactory factory) { m_makeTransport = std::move(factory); }

signals:
    // The daemon connection ended; whatever the user had open in the window is to close.
    void connectionLost();

private:
    VeltraneApplication();

    QCoro::Task<> runBoot(quint64 generation);
    QCoro::Task<> signInOrChooseMode(quint64 generation);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

    QPointer<QObject> m_element;
    std::chrono::milliseconds m_retryDelay = std::chrono::seconds(5);
    std::chrono::milliseconds m_routesWindDown = std::chrono::seconds(1);
    TransportFactory m_makeTransport;
    // Counts boot chains; a chain that is no longer the newest stops at its next step.
    quint64 m_generation = 0;
};
