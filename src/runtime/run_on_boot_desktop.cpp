#include "runtime/run_on_boot_desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

std::optional<AutostartEntry> RunOnBoot::s_entry;

namespace {

// Characters after which a desktop launcher would split or reinterpret an unquoted Exec argument.
constexpr QStringView kReservedInExec = u" \t\n\"'\\><~|&;$*?#()`";

// The escapes that every string value of a desktop entry goes through when it is read.
QString escapeValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// One Exec argument: percent signs doubled so they are not field codes, and the whole argument
// double-quoted, with its inner quote, backtick, dollar and backslash escaped, when it holds a
// reserved character. A plain path stays as it is.
QString execArgument(const QString &argument)
{
    QString text = argument;
    text.replace(u'%', QStringLiteral("%%"));
    const bool needsQuotes
        = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return kReservedInExec.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

} // namespace

AutostartEntry::AutostartEntry(QString applicationName, QString applicationPath)
    : m_applicationName(std::move(applicationName))
    , m_applicationPath(std::move(applicationPath))
{
}

QString AutostartEntry::filePath() const
{
    return qEnvironmentVariable("HOME") + QStringLiteral("/.config/autostart/") + m_applicationName
        + QStringLiteral(".desktop");
}

QByteArray AutostartEntry::content() const
{
    const QString name = escapeValue(m_applicationName);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%1 startup script\n"
                          "Exec=%2\n"
                          "StartupNotify=false\n"
                          "Terminal=false\n")
        .arg(name, escapeValue(execArgument(m_applicationPath)))
        .toUtf8();
}

QCoro::Task<> RunOnBoot::init()
{
    s_entry.emplace(QCoreApplication::applicationName(), QCoreApplication::applicationFilePath());
    co_return;
}

const AutostartEntry &RunOnBoot::entry()
{
    if (!s_entry)
        throw RunOnBootUnsupported();
    return *s_entry;
}

QCoro::Task<bool> RunOnBoot::isEnabled()
{
    co_return QFileInfo::exists(entry().filePath());
}

QCoro::Task<> RunOnBoot::setEnabled(bool value)
{
    const QString path = entry().filePath();
    if (!value) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw RunOnBootError("Cannot remove the autostart entry " + path.toStdString());
        co_return;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw RunOnBootError("Cannot create the autostart directory for " + path.toStdString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry().content()) < 0 || !file.commit())
        throw RunOnBootError(
            "Cannot write the autostart entry " + path.toStdString() + ": " + file.errorString().toStdString());
}
