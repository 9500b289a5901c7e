#pragma once

#include "runtime/log_desktop.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// Redirects a standard stream into a temporary file for as long as it lives, so a test can read what
// its code wrote there. A failure reported meanwhile went into the file too, so when the test has
// failed the capture is written out again at the end.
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
        const QByteArray captured = ::testing::Test::HasFailure() ? bytes() : QByteArray();
        std::fflush(m_stream);
        ::dup2(m_saved, ::fileno(m_stream));
        ::close(m_saved);
        std::fclose(m_file);
        std::fwrite(captured.constData(), 1, std::size_t(captured.size()), m_stream);
        std::fflush(m_stream);
    }
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    QString text() const { return QString::fromUtf8(bytes()); }

private:
    QByteArray bytes() const
    {
        std::fflush(m_stream);
        QByteArray bytes;
        char buffer[4096];
        std::rewind(m_file);
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fseek(m_file, 0, SEEK_END);
        return bytes;
    }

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
