#pragma once

#include <QObject>

// The state of the personal route.
class UmbralAccessProvider : public QObject {
    Q_OBJECT
public:
    static UmbralAccessProvider &instance();

    // Forgets that the personal route screen has loaded, so that showing it again loads afresh.
    void clearReadyState();
    // Restores the initial state without notifying.
    void reset();

signals:
    void changed();

private:
    UmbralAccessProvider();
};
