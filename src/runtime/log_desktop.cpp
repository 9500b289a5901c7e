#include "runtime/log_desktop.h"

#include "runtime/log_file.h"
#include "runtime/log_signals.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// The level's label, with its colour where asked for. Made once per level, since every line needs one.
QByteArrayView label(LogLevel level, LogColours colours)
{
    struct Label {
        LogLevel level;
        QByteArrayView plain;
        QByteArrayView coloured;
    };
    static constexpr Label labels[] = {
        {LogLevel::trace, "[T]", "\x1b[38;5;244m[T]\x1b[0m"},
        {LogLevel::debug, "[D]", "[D]"},
        {LogLevel::info, "[I]", "\x1b[38;5;12m[I]\x1b[0m"},
        {LogLevel::warning, "[W]", "\x1b[38;5;208m[W]\x1b[0m"},
        {LogLevel::error, "[E]", "\x1b[38;5;196m[E]\x1b[0m"},
        {LogLevel::fatal, "[FATAL]", "\x1b[38;5;199m[FATAL]\x1b[0m"},
    };
    for (const Label &candidate : labels) {
        if (candidate.level == level)
            return colours == LogColours::on ? candidate.coloured : candidate.plain;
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
    return QString::fromLatin1(label(level, colours)) + logLineBody(message, error);
}

Logger::Logger(std::FILE *console, std::FILE *fallback, std::unique_ptr<DatedLogFile> file)
    : m_console(console)
    , m_fallback(fallback)
    , m_file(std::move(file))
{
    m_consoleOutput.setDescriptor(::fileno(console));
}

Logger::~Logger()
{
    stopFlushingOnFatalSignals(*this);
    m_flusher.reset();
    flush();
}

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
    const QByteArrayView colouredLabel = label(level, LogColours::on);
    const QByteArrayView plainLabel = label(level, LogColours::off);
    if (!MyFilter::shouldLog(level))
        return;
    // Escaped once for both copies: the console's line differs from the file's by its label alone.
    const std::optional<QString> errorText = error ? std::optional(error->text()) : std::nullopt;
    const QByteArray body = logLineBody(message.text(), errorText).toUtf8() + '\n';

    const std::lock_guard lock(m_mutex);
    if (m_file) {
        m_file->append(plainLabel);
        m_file->append(body);
    }
    bool written = m_consoleOutput.append(colouredLabel) && m_consoleOutput.append(body);
    int failure = errno;
    // A warning or worse leaves at once, so it is on record even if the process is then killed outright.
    if (level < LogLevel::warning && holdsLines()) {
        if (!std::exchange(m_flushPending, true))
            flusher().wake();
    } else if (!flushLocked() && written) {
        written = false;
        failure = errno;
    }
    if (!written)
        reportFailure(failure);
}

void Logger::flush()
{
    const std::lock_guard lock(m_mutex);
    if (!flushLocked())
        reportFailure(errno);
}

void Logger::flushFromSignalHandler() noexcept
{
    m_consoleOutput.flushFromSignalHandler();
    if (m_file)
        m_file->flushFromSignalHandler();
}

bool Logger::holdsLines()
{
    // While the event loop runs, every request writes two lines: they are held and written a little
    // later from the flusher's thread, a few passes' lines at once, so the loop never waits for a
    // write. Outside the loop, at start and at the end, a line leaves at once; a crash writes out
    // what is held (flushOnFatalSignals).
    return QCoreApplication::instance() && QThread::currentThread() == qApp->thread()
        && qApp->thread()->loopLevel() > 0;
}

LogFlusher &Logger::flusher()
{
    if (!m_flusher)
        m_flusher = std::make_unique<LogFlusher>([this] { flush(); }, kFlushDelay);
    return *m_flusher;
}

bool Logger::flushLocked()
{
    m_flushPending = false;
    if (m_file)
        m_file->flush();
    if (m_consoleOutput.isEmpty())
        return true;
    // Whatever else was printed on the same stream goes first, in the order it was printed.
    std::fflush(m_console);
    return m_consoleOutput.flush();
}

void Logger::reportFailure(int error)
{
    std::fprintf(m_fallback, "Logger failed to write a line: %s\n", std::strerror(error ? error : EIO));
    std::fflush(m_fallback);
}

Logger &logger()
{
    static Logger instance(stdout, stdout, std::make_unique<DatedLogFile>());
    [[maybe_unused]] static const bool flushingOnCrash = (flushOnFatalSignals(instance), true);
    return instance;
}
