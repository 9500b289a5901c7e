#pragma once

#include <functional>
#include <vector>

// Owns the process-wide objects (the state objects, the service client, the notifier, the locale) for
// the life of one application object. A program's main() opens a scope right after its application
// object, so the scope ends first: work still waiting is wound down while everything it may touch is
// alive, then the objects go, newest first. Nothing is left for static destruction, when the
// application object and its event loop are gone. Scopes nest: an inner scope makes its own objects
// and hides the outer one's until it ends. Used on the application's thread only.
class ProcessScope {
public:
    ProcessScope();
    ~ProcessScope();
    ProcessScope(const ProcessScope &) = delete;
    ProcessScope &operator=(const ProcessScope &) = delete;

    // The innermost scope alive. Asking outside every scope is a fault of the program's main() and
    // ends the program.
    static ProcessScope &current();

    // This scope's T, made by `make` (which returns a new T) on first use.
    template <typename T, typename Make> T &object(Make make)
    {
        for (const Owned &owned : m_owned) {
            if (owned.type == &kTypeTag<T>)
                return *static_cast<T *>(owned.object);
        }
        // Made before it is recorded: what its constructor asks for is recorded first and so goes last.
        T *made = make();
        m_owned.push_back({&kTypeTag<T>, made, [](void *object) { delete static_cast<T *>(object); }});
        return *made;
    }

    // Runs `close` when the scope begins to end, before any of its objects goes; the latest first.
    void atClose(std::function<void()> close);

private:
    template <typename T> static constexpr char kTypeTag = 0;

    struct Owned {
        const void *type;
        void *object;
        void (*destroy)(void *);
    };

    ProcessScope *m_outer;
    std::vector<Owned> m_owned;
    std::vector<std::function<void()>> m_closers;
};
