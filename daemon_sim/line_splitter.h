#pragma once

#include "runtime/line_framer.h"

#include <QByteArray>
#include <QList>

// Cuts an incoming byte stream into lines. A line ends at a line feed, a carriage return followed by a
// line feed, or a lone carriage return; the terminator is dropped. Bytes are kept as they came, so a
// line may carry invalid UTF-8 and it is the reader's business to reject it.
class LineSplitter {
public:
    // The client's cap: a peer that sends more without a terminator is broken or hostile.
    explicit LineSplitter(qsizetype maxLineBytes = LineFramer::kMaxLineBytes)
        : m_maxLineBytes(maxLineBytes)
    {
    }

    // Appends `bytes` and returns every line they complete, in order. Once a line passes the cap,
    // nothing more is returned and overlong() is true.
    QList<QByteArray> feed(const QByteArray &bytes);
    bool overlong() const { return m_overlong; }

private:
    qsizetype m_maxLineBytes;
    QByteArray m_pending;
    bool m_skipLineFeed = false; // the previous chunk ended with a carriage return
    bool m_overlong = false;
};
