#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <functional>

// Cuts a UTF-8 byte stream into lines. A line ends at LF, CRLF or a lone CR, and is decoded only
// once it is complete, so a character split between reads decodes once. CR and LF never occur
// inside a multi-byte UTF-8 sequence, which makes cutting on bytes before decoding safe. A byte-order
// mark is taken off the start of the stream only; anywhere else it stays in the line's text.
class LineFramer {
public:
    // Past this many bytes without a terminator the peer is broken; holding more would let it
    // exhaust our memory.
    static constexpr qsizetype kMaxLineBytes = qsizetype(64) * 1024 * 1024;

    using LineSink = std::function<void(const QString &line)>;
    using ErrorSink = std::function<void(const QString &reason)>;

    LineFramer(LineSink onLine, ErrorSink onError);

    void push(QByteArrayView bytes);
    // The end of the stream: text after the last terminator becomes a final line, if not empty.
    void finish();
    // After this no sink is called again, even from inside a push that is still running.
    void detach() { m_detached = true; }

private:
    void deliver(QByteArrayView line);

    LineSink m_onLine;
    ErrorSink m_onError;
    QStringDecoder m_decoder {
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    bool m_atStreamStart = true;
    QByteArray m_partial;
    bool m_afterCarriageReturn = false;
    bool m_discardingOverlong = false;
    bool m_detached = false;
};
