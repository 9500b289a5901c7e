#pragma once

#include "runtime/log_flusher.h"
#include "runtime/log_output.h"

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <chrono>
#include <concepts>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

class DatedLogFile;

// Weights order the levels; all, nothing and off exist only for filters and never label an event.
enum class LogLevel : int {
    all = 0,
    trace = 1000,
    debug = 2000,
    info = 3000,
    warning = 4000,
    error = 5000,
    fatal = 6000,
    nothing = 9999,
    off = 10000,
};

// The text of a log message. Maps and lists become compact JSON, a callable is called first and its
// result used, anything else is written by its ordinary text form.
class LogMessage {
public:
    LogMessage(const char *text)
        : m_text(QString::fromUtf8(text))
    {
    }
    LogMessage(const QString &text)
        : m_text(text)
    {
    }
    LogMessage(const std::string &text)
        : m_text(QString::fromStdString(text))
    {
    }
    LogMessage(const nlohmann::ordered_json &value);
    LogMessage(const QVariantMap &map);
    LogMessage(const QVariantList &list);
    LogMessage(bool value)
        : m_text(value ? QStringLiteral("true") : QStringLiteral("false"))
    {
    }
    template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) LogMessage(T value)
        : m_text(QString::number(value))
    {
    }
    template <std::invocable F>
    LogMessage(F &&produce)
        : LogMessage(std::forward<F>(produce)())
    {
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The optional error value of an event, kept as its text form.
class LogError {
public:
    LogError(const std::exception &error)
        : m_text(QString::fromUtf8(error.what()))
    {
    }
    LogError(const QString &text)
        : m_text(text)
    {
    }
    LogError(const char *text)
        : m_text(QString::fromUtf8(text))
    {
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Whether level labels carry the terminal's colour sequences.
enum class LogColours { on, off };

// The single line printed for one event: label, two blanks, message, and the error when present.
// Control and format characters and line breaks in the message and the error are escaped, so a value
// from outside can neither forge a line, nor drive the terminal, nor reorder what a reader sees.
QString formatLogLine(LogLevel level, const QString &message, const std::optional<QString> &error = {},
    LogColours colours = LogColours::on);

// `text` with every control, separator and format character written as a visible escape (\n, \r,
// \t, \x1b, \u{85}, \u{202e}).
QString escapeControlCharacters(const QString &text);

// Lets every event through whatever its level: debug and trace lines are printed in every build.
struct MyFilter {
    static bool shouldLog(LogLevel) { return true; }
};

// The application logger: one line per event on standard output, copied without colours into today's
// log file. Lines logged inside the event loop are held, and written a moment later from a thread of
// the logger's own, many in one write; warnings and worse, and lines logged outside the loop or from
// another thread, leave at once. Output failures never reach the caller.
class Logger {
public:
    // `console` receives the lines; `fallback` reports a failure to write them.
    Logger(std::FILE *console, std::FILE *fallback, std::unique_ptr<DatedLogFile> file);
    // Writes out what is held.
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    void debug(const LogMessage &message, const std::optional<LogError> &error = {});
    void info(const LogMessage &message, const std::optional<LogError> &error = {});
    void error(const LogMessage &message, const std::optional<LogError> &error = {});
    // Throws std::invalid_argument for the filter-only levels all, nothing and off. Safe from any thread.
    void log(LogLevel level, const LogMessage &message, const std::optional<LogError> &error = {});

    // Writes out the lines held, for whoever reads the outputs now.
    void flush();
    // Writes out the lines held with nothing but write(2), for a handler of a fatal signal.
    void flushFromSignalHandler() noexcept;

private:
    // How long the first held line waits for others to join its write.
    static constexpr std::chrono::milliseconds kFlushDelay {20};

    // Whether a line logged now is held, instead of leaving at once.
    static bool holdsLines();
    LogFlusher &flusher();
    // False, with errno set, when the console could not be written.
    bool flushLocked();
    // Reports on the fallback stream that the console could not be written.
    void reportFailure(int error);

    std::FILE *m_console;
    std::FILE *m_fallback;
    LogOutput m_consoleOutput;
    std::unique_ptr<DatedLogFile> m_file;
    // Qt's own messages come from any thread, and one may be raised while a line is being logged.
    std::recursive_mutex m_mutex;
    // Whether the flusher has been woken for the lines held.
    bool m_flushPending = false;
    std::unique_ptr<LogFlusher> m_flusher;
};

// The process-wide application logger, created on first use; from then on, abort and the fatal
// signals write out the lines it holds before the process ends.
Logger &logger();
