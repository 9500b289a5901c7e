#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdio>

// Prints "<label> <resident KiB> <peak resident KiB>" on its own line, for the process that started
// this one to read.
inline void reportMemory(const char *label)
{
    long resident = -1, peak = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').first().toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    std::printf("%s %ld %ld\n", label, resident, peak);
    std::fflush(stdout);
}
