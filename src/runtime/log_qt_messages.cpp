/*
 * Routes Qt's messages into the logger given to logQtMessagesTo, mapping their type to a level,
 * and prints them to stderr while no logger is set or the thread is already logging one.
 */
#include "runtime/log_qt_messages.h"

#include "runtime/log_desktop.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<Logger *> messageLogger {nullptr};

LogLevel levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LogLevel::debug;
    case QtInfoMsg:
        return LogLevel::info;
    case QtWarningMsg:
        return LogLevel::warning;
    case QtCriticalMsg:
        return LogLevel::error;
    case QtFatalMsg:
        break;
    }
    return LogLevel::fatal;
}

void logQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A message raised while its own line is being written would wait for itself.
    thread_local bool logging = false;
    Logger *logger = messageLogger.load(std::memory_order_acquire);
    if (!logger || logging) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    logging = true;
    // Category qt.network gives "Qt qt.network: text"; a null or default category gives "Qt:
    // text".
    const bool ownCategory = context.category && std::strcmp(context.category, "default") != 0;
    logger->log(levelOf(type),
        ownCategory ? QStringLiteral("Qt %1: %2").arg(QLatin1String(context.category), message)
                    : QStringLiteral("Qt: ") + message);
    logging = false;
}

} // namespace

void logQtMessagesTo(Logger &logger)
{
    // Stored before the handler is installed, so the first message finds the logger. Only the
    // address is kept, so the logger must outlive its use here.
    messageLogger.store(&logger, std::memory_order_release);
    qInstallMessageHandler(logQtMessage);
}
