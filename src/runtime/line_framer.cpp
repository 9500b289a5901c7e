/*
 * Splits incoming bytes into lines by scanning for terminators, holding the unterminated tail of a
 * push in m_partial until a later push or finish completes it. Complete lines go through deliver,
 * which decodes them and calls one of the sinks. Flags carry a trailing CR, a line being discarded
 * and the start of the stream from one push to the next.
 */
#include "runtime/line_framer.h"

#include <algorithm>
#include <utility>

LineFramer::LineFramer(LineSink onLine, ErrorSink onError)
    : m_onLine(std::move(onLine))
    , m_onError(std::move(onError))
{
}

void LineFramer::push(QByteArrayView bytes)
{
    const char *position = bytes.data();
    const char *const end = position + bytes.size();
    // The CR that ended the previous push has already ended its line, so this LF would otherwise
    // yield an empty one.
    if (m_afterCarriageReturn && position != end && *position == '\n')
        ++position;
    m_afterCarriageReturn = false;

    while (position != end && !m_detached) {
        const char *terminator = std::find_if(position, end, [](char c) { return c == '\n' || c == '\r'; });
        if (terminator == end)
            break;
        if (m_discardingOverlong) {
            m_discardingOverlong = false;
        } else if (m_partial.isEmpty()) {
            deliver(QByteArrayView(position, terminator));
        } else {
            m_partial.append(position, terminator - position);
            const QByteArray line = std::exchange(m_partial, {});
            deliver(line);
        }
        position = terminator + 1;
        if (*terminator == '\r') {
            if (position == end)
                m_afterCarriageReturn = true;
            else if (*position == '\n')
                ++position;
        }
    }
    if (position == end || m_detached || m_discardingOverlong)
        return;

    // With 40 MiB held, a 30 MiB tail without a terminator passes the 64 MiB limit: both are
    // dropped, one error is raised, and the bytes up to the next terminator are skipped.
    if (m_partial.size() + (end - position) > kMaxLineBytes) {
        m_partial = QByteArray();
        m_discardingOverlong = true;
        m_atStreamStart = false;
        m_onError(QStringLiteral("line longer than %1 bytes").arg(kMaxLineBytes));
        return;
    }
    m_partial.append(position, end - position);
}

void LineFramer::finish()
{
    // A stream of nothing but its byte-order mark has no final line.
    const bool onlyByteOrderMark = m_atStreamStart && m_partial == "\xef\xbb\xbf";
    if (m_detached || m_discardingOverlong || m_partial.isEmpty() || onlyByteOrderMark)
        return;
    const QByteArray line = std::exchange(m_partial, {});
    deliver(line);
}

void LineFramer::deliver(QByteArrayView line)
{
    // The first line clears the flag even when it has no mark.
    if (std::exchange(m_atStreamStart, false) && line.startsWith("\xef\xbb\xbf"))
        line = line.sliced(3);
    QString text = m_decoder.decode(line);
    if (m_decoder.hasError()) {
        m_decoder.resetState();
        m_onError(QStringLiteral("malformed UTF-8"));
        return;
    }
    m_onLine(text);
}
