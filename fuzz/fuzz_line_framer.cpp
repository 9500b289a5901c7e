// The line framer, fed in pieces of varying size, must cut exactly the lines a plain whole-stream
// reading finds.
#include "fuzz_environment.h"
#include "runtime/line_framer.h"

#include <QUtf8StringView>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

struct Item {
    std::optional<QString> line; // none for an error
    bool operator==(const Item &) const = default;
};

// Cuts the whole stream at LF, CRLF and lone CR; a byte-order mark is dropped from the first line only.
std::vector<Item> referenceLines(QByteArrayView stream)
{
    std::vector<Item> items;
    bool first = true;
    auto deliver = [&](QByteArrayView line) {
        if (std::exchange(first, false) && line.startsWith("\xef\xbb\xbf"))
            line = line.sliced(3);
        if (!QUtf8StringView(line.data(), line.size()).isValidUtf8()) {
            items.push_back({std::nullopt});
            return;
        }
        // fromUtf8 drops a leading byte-order mark, which past the stream's start is the line's text.
        QString text = QString::fromUtf8(line);
        if (line.startsWith("\xef\xbb\xbf"))
            text.prepend(QChar(0xfeff));
        items.push_back({text});
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        if (stream[i] != '\n' && stream[i] != '\r')
            continue;
        deliver(stream.sliced(start, i - start));
        if (stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < stream.size())
        deliver(stream.sliced(start));
    return items;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses how the rest is cut into reads.
    unsigned cutSeed = data[0];
    const QByteArrayView stream(data + 1, qsizetype(size - 1));

    std::vector<Item> framed;
    LineFramer framer([&](const QString &line) { framed.push_back({line}); },
        [&](const QString &) { framed.push_back({std::nullopt}); });
    qsizetype position = 0;
    while (position < stream.size()) {
        cutSeed = cutSeed * 1103515245u + 12345u;
        const qsizetype piece = std::min<qsizetype>(1 + (cutSeed >> 16) % 17, stream.size() - position);
        framer.push(stream.sliced(position, piece));
        position += piece;
    }
    framer.finish();

    if (framed != referenceLines(stream))
        std::abort();
    return 0;
}
