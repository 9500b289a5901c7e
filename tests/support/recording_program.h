#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

// Puts a stand-in program of the given name first on PATH for its lifetime. Each run records its
// arguments in a file of its own, so runs that overlap cannot mix their records, and ends with
// `exitCode` after taking `runSeconds`.
class RecordingProgram {
public:
    explicit RecordingProgram(const QString &name, int exitCode = 0, double runSeconds = 0)
        : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(name));
        if (!script.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the stand-in program");
        script.write("#!/bin/sh\n");
        if (runSeconds > 0)
            script.write("sleep " + QByteArray::number(runSeconds) + "\n");
        // A run that outlives the fixture finds its folder gone and must not write beside the caller.
        script.write("record=$(mktemp \"$(dirname \"$0\")/calls/run.XXXXXX\") || exit 1\n"
                     "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$record.part\"\n"
                     "mv \"$record.part\" \"$record.done\"\n"
                     "exit "
            + QByteArray::number(exitCode) + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        QDir(m_dir.path()).mkdir(QStringLiteral("calls"));
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_savedPath);
    }
    ~RecordingProgram() { qputenv("PATH", m_savedPath); }
    RecordingProgram(const RecordingProgram &) = delete;
    RecordingProgram &operator=(const RecordingProgram &) = delete;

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

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};
