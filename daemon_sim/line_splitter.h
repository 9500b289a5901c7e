#pragma once

#include <QByteArray>
#include <QList>

// Cuts an incoming byte stream into lines. A line ends at a line feed, a carriage return followed by a
// line feed, or a lone carriage return; the terminator is dropped. Bytes are kept as they came, so a
// line may carry invalid UTF-8 and it is the reader's business to reject it.
class LineSplitter {
public:
    // Appends `bytes` and returns every line they complete, in order.
    QList<QByteArray> feed(const QByteArray &bytes);

private:
    QByteArray m_pending;
    bool m_skipLineFeed = false; // the previous chunk ended with a carriage return
};
