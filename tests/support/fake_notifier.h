#pragma once

#include "support/recording_program.h"

// Puts a stand-in `notify-send` first on PATH for its lifetime.
class FakeNotifier : public RecordingProgram {
public:
    FakeNotifier()
        : RecordingProgram(QStringLiteral("notify-send"))
    {
    }

    // The body (last argument) of every finished run, sorted.
    QStringList messages() const
    {
        QStringList bodies;
        for (const QStringList &arguments : calls())
            bodies << arguments.value(arguments.size() - 1);
        bodies.sort();
        return bodies;
    }
};
