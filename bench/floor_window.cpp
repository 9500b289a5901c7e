// The start-up floor: a minimal Qt Widgets program that shows an empty window, or one with a line of
// text in the system's font, or an empty window as wide as the client's with the map, and reports
// the first painted frame. Built on its own so that none of
// the client's libraries are loaded.

#include "process_memory.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstring>

namespace {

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
                reportMemory("frame");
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
    const bool wide = argc > 1 && std::strcmp(argv[1], "--wide") == 0;
    window.resize(wide ? 1200 : 600, 720);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("Veltrane QOVR"), &window);
    FirstPaint frame(&window);
    window.show();
    return app.exec();
}
