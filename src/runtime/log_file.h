#pragma once

#include "runtime/log_output.h"

#include <QDate>
#include <QFile>
#include <QString>

// The per-user data directory that the platform assigns to this application; empty when unknown.
QString applicationSupportDirectory();

// Name of one day's log file: the application name and the date as dd_MM_yyyy.
QString logFileName(const QString &applicationName, QDate day);

// Appends log lines to `<app>_dd_MM_yyyy.log`, moving to a new file when the date changes. Lines are
// held until flushed, and what is held can be written from a signal handler (LogOutput).
class DatedLogFile {
public:
    // Empty arguments are resolved on the first line, once the application has its name.
    explicit DatedLogFile(QString directory = {}, QString applicationName = {});
    ~DatedLogFile();

    void append(QByteArrayView line);
    void flush();
    void flushFromSignalHandler() noexcept { m_output.flushFromSignalHandler(); }

private:
    bool openFor(QDate day);

    QString m_directory;
    QString m_applicationName;
    qint64 m_nextDayStartMs = 0;
    QFile m_file;
    LogOutput m_output;
};
