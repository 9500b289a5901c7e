#pragma once

#include "runtime/log_desktop.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

// Redirects a standard stream into a temporary file for as long as it lives, so a test can read what
// its code wrote there.
class CapturedStream {
public:
    explicit CapturedStream(std::FILE *stream)
        : m_stream(stream)
        , m_file(std::tmpfile())
    {
        std::fflush(m_stream);
        m_saved = ::dup(::fileno(m_stream));
        ::dup2(::fileno(m_file), ::fileno(m_stream));
    }
    ~CapturedStream()
    {
        std::fflush(m_stream);
        ::dup2(m_saved, ::fileno(m_stream));
        ::close(m_saved);
        std::fclose(m_file);
    }
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    QString text() const
    {
        std::fflush(m_stream);
        QByteArray bytes;
        char buffer[4096];
        std::rewind(m_file);
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fseek(m_file, 0, SEEK_END);
        return QString::fromUtf8(bytes);
    }

private:
    std::FILE *m_stream;
    std::FILE *m_file;
    int m_saved;
};

// Standard output, where the application logger writes. The lines it holds for the event loop's
// next wait are written out whenever the capture starts, is read or ends.
class CapturedStdout : public CapturedStream {
public:
    CapturedStdout()
        : CapturedStream((logger().flush(), stdout))
    {
    }
    ~CapturedStdout() { logger().flush(); }
    CapturedStdout(const CapturedStdout &) = delete;
    CapturedStdout &operator=(const CapturedStdout &) = delete;

    QString text() const
    {
        logger().flush();
        return CapturedStream::text();
    }
};
