#include "runtime/log_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString applicationSupportDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString logFileName(const QString &applicationName, QDate day)
{
    return applicationName + QLatin1Char('_') + day.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".log");
}

DatedLogFile::DatedLogFile(QString directory, QString applicationName)
    : m_directory(std::move(directory))
    , m_applicationName(std::move(applicationName))
{
}

DatedLogFile::~DatedLogFile()
{
    flush();
}

void DatedLogFile::append(QByteArrayView line)
{
    // Reading the clock is cheap; working out the local date is not, so do that once a day.
    if (QDateTime::currentMSecsSinceEpoch() >= m_nextDayStartMs && !openFor(QDate::currentDate()))
        return;
    m_output.append(line);
}

void DatedLogFile::flush()
{
    // A file that cannot be written has nobody to tell: the console has the same lines.
    m_output.flush();
}

bool DatedLogFile::openFor(QDate day)
{
    // The lines held belong to the day that is ending.
    flush();
    m_output.setDescriptor(-1);
    m_file.close();
    if (m_directory.isEmpty())
        m_directory = applicationSupportDirectory();
    if (m_applicationName.isEmpty())
        m_applicationName = QCoreApplication::applicationName();
    if (m_directory.isEmpty() || m_applicationName.isEmpty())
        return false;
    // The logs tell what the user did: theirs alone, whatever the umask and whatever an older
    // version left behind.
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo directory(m_directory);
    if (!directory.isDir()
        && !(QDir().mkpath(directory.absolutePath()) && QDir().mkdir(m_directory, ownerOnly | QFileDevice::ExeOwner)))
        return false;
    QFile::setPermissions(m_directory, ownerOnly | QFileDevice::ExeOwner);
    m_file.setFileName(QDir(m_directory).filePath(logFileName(m_applicationName, day)));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, ownerOnly))
        return false;
    m_file.setPermissions(ownerOnly);
    m_output.setDescriptor(m_file.handle());
    m_nextDayStartMs = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    return true;
}
