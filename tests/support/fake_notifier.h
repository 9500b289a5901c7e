#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

// Puts a stand-in `notify-send` first on PATH for its lifetime. Each run records its arguments in a
// file of its own, so runs that overlap cannot mix their records. A run may be told to take a while,
// as the desktop's own does when its notification service is busy.
class FakeNotifier {
public:
    explicit FakeNotifier(double runSeconds = 0)
        : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("notify-send")));
        if (!script.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the fake notify-send");
        script.write("#!/bin/sh\n");
        if (runSeconds > 0)
            script.write("sleep " + QByteArray::number(runSeconds) + "\n");
        script.write("record=$(mktemp \"$(dirname \"$0\")/calls/run.XXXXXX\")\n"
                     "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$record.part\"\n"
                     "mv \"$record.part\" \"$record.done\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        QDir(m_dir.path()).mkdir(QStringLiteral("calls"));
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_savedPath);
    }
    ~FakeNotifier() { qputenv("PATH", m_savedPath); }
    FakeNotifier(const FakeNotifier &) = delete;
    FakeNotifier &operator=(const FakeNotifier &) = delete;

    // The argument lists of every finished run, in no particular order.
    QList<QStringList> calls() const
    {
        QList<QStringList> found;
        const QDir calls(m_dir.filePath(QStringLiteral("calls")));
        for (const QString &name : calls.entryList({QStringLiteral("*.done")}, QDir::Files)) {
            QFile record(calls.filePath(name));
            if (!record.open(QIODevice::ReadOnly))
                continue;
            QStringList arguments;
            for (const QByteArray &argument : record.readAll().split('\0'))
                arguments << QString::fromUtf8(argument);
            arguments.removeLast();
            found << arguments;
        }
        return found;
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

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};
