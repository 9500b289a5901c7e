#pragma once

#include <QString>

#include <cstdio>
#include <unistd.h>

// Redirects standard output, where the application logger writes, into a temporary file for as long
// as it lives, so a test can read the log lines its code produced.
class CapturedStdout {
public:
    CapturedStdout()
        : m_file(std::tmpfile())
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~CapturedStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        std::fclose(m_file);
    }
    CapturedStdout(const CapturedStdout &) = delete;
    CapturedStdout &operator=(const CapturedStdout &) = delete;

    QString text() const
    {
        std::fflush(stdout);
        QByteArray bytes;
        char buffer[4096];
        std::rewind(m_file);
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fseek(m_file, 0, SEEK_END);
        return QString::fromUtf8(bytes);
    }

private:
    std::FILE *m_file;
    int m_saved;
};
