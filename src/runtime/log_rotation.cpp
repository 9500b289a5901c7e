#include "runtime/log_rotation.h"

#include "runtime/log_desktop.h"
#include "runtime/log_file.h"

#include <QDir>

LogRotation::LogRotation(DirectoryLookup lookup)
    : m_lookup(std::move(lookup))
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
    directoryPath = directory;
    co_return directory;
}

QCoro::Task<QStringList> LogRotation::fetchTodaysLogFilePath(QDate today)
{
    const QString directory = co_await getLogDriectoryLocation();
    const QString date = today.toString(QStringLiteral("dd_MM_yyyy"));
    QStringList paths;
    const auto entries
        = QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.absoluteFilePath().contains(date))
            paths.append(entry.absoluteFilePath());
    }
    co_return paths;
}
