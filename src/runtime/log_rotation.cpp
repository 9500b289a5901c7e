/*
 * Turns a directory lookup and a day into the path of that day's log file; the file query awaits
 * the directory query, so a lookup that comes back empty twice ends both with LogDirectoryError.
 */
#include "runtime/log_rotation.h"

#include "runtime/log_desktop.h"
#include "runtime/log_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

LogRotation::LogRotation(DirectoryLookup lookup, QString applicationName)
    : m_lookup(std::move(lookup))
    , m_applicationName(applicationName.isEmpty() ? QCoreApplication::applicationName() : std::move(applicationName))
{
}

LogRotation::DirectoryLookup LogRotation::applicationSupportDirectoryLookup()
{
    return applicationSupportDirectory;
}

QCoro::Task<QString> LogRotation::getLogDriectoryLocation()
{
    QString directory = m_lookup();
    if (directory.isEmpty()) {
        logger().error("Error fetching log directory: the platform named no application support directory");
        directory = m_lookup();
        if (directory.isEmpty())
            throw LogDirectoryError("The platform named no application support directory");
    }
    // Set only after a lookup succeeded, so the throw above leaves the earlier value.
    directoryPath = directory;
    co_return directory;
}

QCoro::Task<QStringList> LogRotation::fetchTodaysLogFilePath(QDate today)
{
    const QString directory = co_await getLogDriectoryLocation();
    const QFileInfo entry(QDir(directory).filePath(logFileName(m_applicationName, today)));
    // isFile() follows a link to its target, so links need their own test. A missing file gives an
    // empty list, not an error.
    if (entry.isSymLink() || !entry.isFile())
        co_return QStringList();
    co_return QStringList {entry.absoluteFilePath()};
}
