#pragma once

#include <QObject>

// The state of the organisation's services.
class UmbralServiceProvider : public QObject {
    Q_OBJECT
public:
    static UmbralServiceProvider &instance();

    // Restores the initial state without notifying.
    void reset();

signals:
    void changed();

private:
    UmbralServiceProvider();
};
