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

    // An empty `applicationName` is the running application's.
    explicit LogRotation(DirectoryLookup lookup = applicationSupportDirectoryLookup(), QString applicationName = {});

    QString directoryPath;

    // Asks once more after a failure; a second failure goes to the caller as LogDirectoryError.
    QCoro::Task<QString> getLogDriectoryLocation();
    // The full path of today's log file, `<app>_dd_MM_yyyy.log`, when it is a regular file directly in
    // the directory: a link or anything else of that name is not the application's log, and whatever
    // it points at must not leave the machine in a bug report.
    QCoro::Task<QStringList> fetchTodaysLogFilePath(QDate today = QDate::currentDate());

private:
    static DirectoryLookup applicationSupportDirectoryLookup();

    DirectoryLookup m_lookup;
    QString m_applicationName;
};
