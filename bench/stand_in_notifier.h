#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <unistd.h>

// A `notify-send` that takes about as long as the desktop's own to hand a notification over, put in
// a folder of its own to put on PATH.
class StandInNotifier {
public:
    StandInNotifier()
    {
        QFile script(m_dir.filePath(QStringLiteral("notify-send")));
        script.open(QIODevice::WriteOnly);
        // Not exec'd, so that the running notifier keeps its name in the process list.
        script.write("#!/bin/sh\n/bin/sleep " + QByteArray::number(kRunMs / 1000.0) + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    QString folder() const { return m_dir.path(); }

    // How long one run takes.
    static constexpr int kRunMs = 200;

    // How many notifier processes the process `parent` has running now.
    static int runningUnder(pid_t parent)
    {
        int running = 0;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
            std::string pid, name, state;
            long ppid = 0;
            if (stat >> pid >> name >> state >> ppid && ppid == parent && name == "(notify-send)")
                ++running;
        }
        return running;
    }

private:
    QTemporaryDir m_dir;
};
