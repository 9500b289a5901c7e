#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <ostream>
#include <unistd.h>

// The client's log lines go to standard output; the figures go, appended, to where standard output
// pointed before, whether a terminal, a pipe or a file, with colours only on a terminal.
class FiguresOutput {
public:
    FiguresOutput()
        : m_descriptor((std::fflush(stdout), ::dup(STDOUT_FILENO)))
        , m_buffer(m_descriptor, std::ios::out)
        , m_stream(&m_buffer)
    {
        if (!std::freopen("/dev/null", "w", stdout))
            m_stream << "cannot silence the client's log lines\n";
    }

    std::ostream &stream() { return m_stream; }

    benchmark::ConsoleReporter::OutputOptions reporterOptions() const
    {
        return ::isatty(m_descriptor) ? benchmark::ConsoleReporter::OO_ColorTabular
                                      : benchmark::ConsoleReporter::OO_Tabular;
    }

private:
    int m_descriptor;
    __gnu_cxx::stdio_filebuf<char> m_buffer;
    std::ostream m_stream;
};
