// The start-up floor: a minimal Qt Widgets program that shows an empty window, or one with a line of
// text in the system's font, and reports the first painted frame. Built on its own so that none of
// the client's libraries are loaded.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Resident memory and its peak, in KiB.
void printFrame()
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
    std::printf("frame %ld %ld\n", resident, peak);
    std::fflush(stdout);
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched == m_window) {
            m_seen = true;
            // Queued, so that the rest of the frame is painted first.
            QTimer::singleShot(0, [] {
                printFrame();
                QApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 720);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("Veltrane QOVR"), &window);
    FirstPaint frame(&window);
    window.show();
    return app.exec();
}
