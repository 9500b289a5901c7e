// The line framer against a plain reference: cut the whole stream at LF, CRLF or a lone CR, drop a
// byte-order mark at the start of the stream, and decode each line on its own. The first input byte
// chooses where the stream is cut into reads; the framer must frame it as the reference does.
#include "runtime/line_framer.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QStringList referenceFrame(const QByteArray &stream)
{
    QStringList events;
    const QByteArray bytes = stream.startsWith("\xef\xbb\xbf") ? stream.mid(3) : stream;
    qsizetype start = 0;
    const auto emitLine = [&](const QByteArray &line) {
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(line);
        events << (decoder.hasError() ? QStringLiteral("<error>") : text);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        emitLine(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        emitLine(bytes.mid(start));
    return events;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t step = data[0] % 16 + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QStringList events;
    LineFramer framer(
        [&](const QString &line) { events << line; }, [&](const QString &) { events << QStringLiteral("<error>"); });
    for (qsizetype at = 0; at < stream.size(); at += qsizetype(step))
        framer.push(QByteArrayView(stream).sliced(at, qMin(qsizetype(step), stream.size() - at)));
    framer.finish();

    if (events != referenceFrame(stream))
        std::abort();
    return 0;
}
