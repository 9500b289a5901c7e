#pragma once

#include <QDate>
#include <QFile>
#include <QString>

// The per-user data directory that the platform assigns to this application; empty when unknown.
QString applicationSupportDirectory();

// Name of one day's log file: the application name and the date as dd_MM_yyyy.
QString logFileName(const QString &applicationName, QDate day);

// Appends log lines to `<app>_dd_MM_yyyy.log`, moving to a new file when the date changes. Each line
// is one unbuffered write, so a crash loses at most the line being written.
class DatedLogFile {
public:
    // Empty arguments are resolved on the first line, once the application has its name.
    explicit DatedLogFile(QString directory = {}, QString applicationName = {});

    void append(const QByteArray &line);

private:
    bool openFor(QDate day);

    QString m_directory;
    QString m_applicationName;
    qint64 m_nextDayStartMs = 0;
    QFile m_file;
};
