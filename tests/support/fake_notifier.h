#pragma once

#include "support/recording_program.h"

#include <QCoreApplication>

// Puts a stand-in `notify-send` first on PATH for its lifetime. A run may be told to take a while,
// as the desktop's own does when its notification service is busy.
class FakeNotifier : public RecordingProgram {
public:
    explicit FakeNotifier(double runSeconds = 0)
        : RecordingProgram(QStringLiteral("notify-send"), 0, runSeconds)
    {
    }

    // How many runs of this notifier are children of this process now, ended ones not yet reaped included.
    static int running()
    {
        int alive = 0;
        const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = stat.readAll().split(' ');
            alive += fields.value(1) == "(notify-send)" && fields.value(3) == self ? 1 : 0;
        }
        return alive;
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
