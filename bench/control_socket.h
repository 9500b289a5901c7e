#pragma once

#include "support/run_task.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Sends the stand-in daemon's control commands, one per line, and waits on the event loop until all
// are answered, so the client goes on working meanwhile. Plain socket calls: the start-up
// benchmark's client sends these, and must load no library the real client does not.
inline void sendControl(const QString &path, const QByteArray &commands, int answers)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    const int descriptor
        = std::size_t(name.size()) < sizeof address.sun_path ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (descriptor < 0)
        return;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        qsizetype sent = 0;
        int lines = 0;
        // Written a socket's worth at a time, so that a long list of commands never blocks the loop.
        waitUntil(
            [&] {
                if (sent < commands.size()) {
                    const ssize_t written = ::send(descriptor, commands.constData() + sent,
                        std::size_t(commands.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (written < 0 && errno != EAGAIN)
                        return true;
                    sent += std::max<qsizetype>(0, written);
                }
                char answer[4096];
                ssize_t received = 0;
                while ((received = ::recv(descriptor, answer, sizeof answer, MSG_DONTWAIT)) > 0)
                    lines += int(std::count(answer, answer + received, '\n'));
                return lines >= answers || received == 0;
            },
            std::chrono::minutes(5));
    }
    ::close(descriptor);
}
