#include "runtime/log_desktop.h"

#include "runtime/log_file.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

QString label(LogLevel level, LogColours colours)
{
    const auto coloured = [colours](int colour, const char *text) {
        if (colours == LogColours::off)
            return QString::fromLatin1(text);
        return QStringLiteral("\x1b[38;5;%1m%2\x1b[0m").arg(colour).arg(QLatin1String(text));
    };
    switch (level) {
    case LogLevel::trace:
        return coloured(244, "[T]");
    case LogLevel::debug:
        return QStringLiteral("[D]");
    case LogLevel::info:
        return coloured(12, "[I]");
    case LogLevel::warning:
        return coloured(208, "[W]");
    case LogLevel::error:
        return coloured(196, "[E]");
    case LogLevel::fatal:
        return coloured(199, "[FATAL]");
    case LogLevel::all:
    case LogLevel::nothing:
    case LogLevel::off:
        break;
    }
    throw std::invalid_argument("Log events cannot use the level all, nothing or off");
}

QString compactJson(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

} // namespace

LogMessage::LogMessage(const nlohmann::ordered_json &value)
    : m_text(QString::fromStdString(value.is_string()
            ? value.get<std::string>()
            : value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)))
{
}

LogMessage::LogMessage(const QVariantMap &map)
    : m_text(compactJson(map))
{
}

LogMessage::LogMessage(const QVariantList &list)
    : m_text(compactJson(list))
{
}

namespace {

// Characters that would move, hide or end what a reader of the line sees: controls, line and
// paragraph separators, and format characters such as bidirectional overrides.
bool needsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The code point at `at` and how many UTF-16 units it takes.
std::pair<char32_t, qsizetype> codePointAt(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(at + 1)), 2};
    return {c.unicode(), 1};
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const auto [c, width] = codePointAt(text, at);
        if (needsEscape(c))
            break;
        at += width;
    }
    if (at == text.size())
        return text;
    QString escaped = text.first(at);
    escaped.reserve(text.size() + 16);
    while (at < text.size()) {
        const auto [c, width] = codePointAt(text, at);
        if (!needsEscape(c))
            escaped += QStringView(text).sliced(at, width);
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c < 0x80)
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
        at += width;
    }
    return escaped;
}

namespace {

// What follows the label: the message and the error, escaped.
QString logLineBody(const QString &message, const std::optional<QString> &error)
{
    QString body = QStringLiteral("  ") + escapeControlCharacters(message);
    if (error)
        body += QStringLiteral("  ERROR: ") + escapeControlCharacters(*error);
    return body;
}

} // namespace

QString formatLogLine(LogLevel level, const QString &message, const std::optional<QString> &error, LogColours colours)
{
    return label(level, colours) + logLineBody(message, error);
}

Logger::Logger(std::FILE *console, std::FILE *fallback, std::unique_ptr<DatedLogFile> file)
    : m_console(console)
    , m_fallback(fallback)
    , m_file(std::move(file))
{
}

Logger::~Logger() = default;

void Logger::debug(const LogMessage &message, const std::optional<LogError> &error)
{
    log(LogLevel::debug, message, error);
}

void Logger::info(const LogMessage &message, const std::optional<LogError> &error)
{
    log(LogLevel::info, message, error);
}

void Logger::error(const LogMessage &message, const std::optional<LogError> &error)
{
    log(LogLevel::error, message, error);
}

void Logger::log(LogLevel level, const LogMessage &message, const std::optional<LogError> &error)
{
    const std::optional<QString> errorText = error ? std::optional(error->text()) : std::nullopt;
    // Escaped once for both copies: the console's line differs from the file's by its label alone.
    const QByteArray body = logLineBody(message.text(), errorText).toUtf8() + '\n';
    const QByteArray bytes = label(level, LogColours::on).toUtf8() + body;
    if (!MyFilter::shouldLog(level))
        return;

    errno = 0;
    if (std::fwrite(bytes.constData(), 1, bytes.size(), m_console) != std::size_t(bytes.size())
        || !flushesBeforeTheLoopWaits())
        flushConsole();
    if (m_file)
        m_file->append(label(level, LogColours::off).toUtf8() + body);
}

bool Logger::flushesBeforeTheLoopWaits()
{
    // While the event loop runs, the console is flushed each time the loop is about to wait rather
    // than once per line: each flush is a system call, and every request writes two lines. The log
    // file still gets each line at once, so a crash loses at most the last one there.
    if (!QCoreApplication::instance() || QThread::currentThread() != qApp->thread() || qApp->thread()->loopLevel() == 0)
        return false;
    auto *dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    if (!dispatcher)
        return false;
    if (m_flushingDispatcher != dispatcher) {
        m_flushingDispatcher = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [this] {
            errno = 0;
            flushConsole();
        });
    }
    return true;
}

void Logger::flushConsole()
{
    if (std::fflush(m_console) == 0 && !std::ferror(m_console))
        return;
    std::clearerr(m_console);
    std::fprintf(m_fallback, "Logger failed to write a line: %s\n", std::strerror(errno ? errno : EIO));
    std::fflush(m_fallback);
}

Logger &logger()
{
    static Logger instance(stdout, stdout, std::make_unique<DatedLogFile>());
    return instance;
}
