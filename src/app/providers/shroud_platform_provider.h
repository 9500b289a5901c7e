#pragma once

#include <QObject>

// The state of the platform routes.
class ShroudPlatformProvider : public QObject {
    Q_OBJECT
public:
    static ShroudPlatformProvider &instance();

    // Restores the initial state without notifying.
    void reset();

signals:
    void changed();

private:
    ShroudPlatformProvider() = default;
};
