/*
 * Works byte by byte and keeps the unfinished line and a just-seen carriage return between calls,
 * so the lines don't depend on how the stream is cut into chunks.
 */
#include "line_splitter.h"

#include <utility>

QList<QByteArray> LineSplitter::feed(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    for (const char byte : bytes) {
        if (m_overlong)
            break;
        // "a\r" followed by "\nb\n" yields "a" and "b", with no empty line between them.
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (byte == '\n')
                continue;
        }
        if (byte == '\n' || byte == '\r') {
            lines.append(std::exchange(m_pending, {}));
            m_skipLineFeed = byte == '\r';
        } else if (m_pending.size() == m_maxLineBytes) {
            m_pending = QByteArray();
            m_overlong = true;
        } else {
            m_pending.append(byte);
        }
    }
    return lines;
}
