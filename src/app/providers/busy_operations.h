#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The operations of one state object that are talking to the daemon on the user's behalf, each under
// a key of its own ("connect", "route 3"). From the press until the operation ends its key is busy:
// the control shows it, and a press that finds its key busy is ignored. Kept in the state object, so
// it survives a redraw of the screen and is seen without widgets.
class BusyOperations {
public:
    // Holds a key busy for as long as it lives; moves with the operation's coroutine frame and frees
    // the key when the operation ends, however it ends.
    class Claim {
    public:
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&) = delete;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        ~Claim();

    private:
        friend class BusyOperations;
        struct State;
        Claim(std::weak_ptr<State> state, QString key, quint64 generation);

        std::weak_ptr<State> m_state;
        QString m_key;
        quint64 m_generation;
    };

    // `notify` runs whenever a key becomes busy or free, so the screens show it.
    explicit BusyOperations(std::function<void()> notify);

    bool isBusy(const QString &key) const;
    bool isAnyBusy() const;
    // Marks `key` busy for the caller's operation; none when it is busy already and the press is to
    // be ignored.
    std::optional<Claim> claim(const QString &key);
    // Forgets every busy key without notifying (a reset): operations still running from before free
    // nothing of what is claimed after.
    void clear();

private:
    std::shared_ptr<Claim::State> m_state;
};
