#pragma once

#include <QObject>

// The state of the periodic refresh of the mode screens.
class PageRefreshProvider : public QObject {
    Q_OBJECT
public:
    static PageRefreshProvider &instance();

    // Restores the initial state without notifying.
    void reset();

signals:
    void changed();

private:
    PageRefreshProvider() = default;
};
