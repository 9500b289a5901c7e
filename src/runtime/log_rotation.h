#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// The platform could not name the application's support directory.
class LogDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds the day's log files in the application's support directory. Made for one use and dropped.
class LogRotation {
public:
    // Returns the directory, or an empty text when the platform cannot name it.
    using DirectoryLookup = std::function<QString()>;

    explicit LogRotation(DirectoryLookup lookup = applicationSupportDirectoryLookup());

    QString directoryPath;

    // Asks once more after a failure; a second failure goes to the caller as LogDirectoryError.
    QCoro::Task<QString> getLogDriectoryLocation();
    // Full paths of the direct file entries whose path holds `today` as dd_MM_yyyy, in listing order.
    QCoro::Task<QStringList> fetchTodaysLogFilePath(QDate today = QDate::currentDate());

private:
    static DirectoryLookup applicationSupportDirectoryLookup();

    DirectoryLookup m_lookup;
};
