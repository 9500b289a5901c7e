#include "app/main_app_on_desktop.h"

#include "app/providers/umbral_access_provider.h"
#include "app/rpc_client/rpc_client.h"
#include "shared/detached_task.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr std::chrono::milliseconds stopRequestsGrace(200);
// Below this the top bar's texts run into each other and the sign-in card is cut.
constexpr QSize smallestSize(560, 640);
} // namespace

MainAppOnDesktop::MainAppOnDesktop(QWidget *content, Quit quit, QWidget *parent)
    : QWidget(parent)
    , m_quit(quit ? std::move(quit) : Quit([](int code) { QApplication::exit(code); }))
{
    setWindowTitle(QStringLiteral("Veltrane QOVR"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("veltrane-qovr")));
    setMinimumSize(smallestSize);
    resize(600, 720);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    // A maximised window keeps its size, so the personal route screen offers no map toggle then.
    connect(this, &MainAppOnDesktop::maximisedChanged, this,
        [](bool maximised) { UmbralAccessProvider::instance().setCanToggleMap(!maximised); });
}

void MainAppOnDesktop::closeEvent(QCloseEvent *event)
{
    // The window manager's close only asks; the program ends in its own time, window already gone.
    event->ignore();
    if (m_closing)
        return;
    m_closing = true;
    hide();
    startDetached(closeSequence());
}

QCoro::Task<> MainAppOnDesktop::closeSequence()
{
    // The stop requests are sent; their answers are not awaited.
    startDetached(RPCClient::instance().stopAllRoutes());
    // Precise, unlike a plain sleep, whose coarse timer may end the grace early.
    QTimer grace;
    grace.setSingleShot(true);
    grace.setTimerType(Qt::PreciseTimer);
    grace.start(stopRequestsGrace);
    co_await grace;
    co_await RPCClient::instance().stop();
    m_quit(0);
}

void MainAppOnDesktop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool maximised = isMaximized();
    if (maximised != m_maximised) {
        m_maximised = maximised;
        emit maximisedChanged(maximised);
    }
}
