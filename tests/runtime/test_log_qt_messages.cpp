/*
 * Routes Qt's own messages into a Logger and checks the lines that reach the dated file. They come
 * from a logging category, a failed connect, a plain qCritical() and a second thread, and all have
 * to pass through the same escaping.
 */
#include "runtime/log_desktop.h"
#include "runtime/log_file.h"
#include "runtime/log_qt_messages.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The category's name is written after "Qt"; messages of the default category get "Qt:" alone.
Q_LOGGING_CATEGORY(fontCategory, "qt.text.font.db")

TEST(QtMessages, GoIntoTodaysLogFileEscapedLikeEveryLine)
{
    QTemporaryDir dir;
    std::FILE *console = std::tmpfile();
    {
        Logger log(console, console, std::make_unique<DatedLogFile>(dir.path(), QStringLiteral("gui")));
        logQtMessagesTo(log);
        // Without noquote(), QDebug would quote and escape the string itself, and the test would
        // no longer show the logger's escaping.
        qCWarning(fontCategory).noquote() << "cannot load" << QStringLiteral("Manrope\u202e\x1b[2J");
        QObject object;
        // The string-based connect compiles and fails at run time, which makes Qt itself issue a
        // warning.
        QObject::connect(&object, SIGNAL(nonexistent()), &object, SLOT(deleteLater()));
        qCritical("painter not active\n[E]  forged");
        std::thread([] { qWarning("from a worker thread"); }).join();
        // Restores Qt's default handler while log still exists, so no later message can reach a
        // destroyed logger.
        qInstallMessageHandler(nullptr);
    }
    std::fclose(console);

    QFile file(QDir(dir.path()).filePath(logFileName(QStringLiteral("gui"), QDate::currentDate())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("[W]  Qt qt.text.font.db: cannot load Manrope\\u{202e}\\x1b[2J\n")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[W]  Qt qt.core.qobject.connect: QObject::connect: No such signal QObject::nonexistent()")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("[E]  Qt: painter not active\\n[E]  forged\n"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("[W]  Qt: from a worker thread\n"))) << lines.toStdString();
}

} // namespace
