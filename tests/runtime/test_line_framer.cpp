/*
 * Feeds byte chunks to a LineFramer and compares the order of its callbacks with a list, so both
 * the text of the lines and the place of errors among them are checked. The chunking tests go
 * through frame(), which builds a fresh Framed, pushes the chunks in order and calls finish() only
 * when the stream is meant to end. The tests for long lines and detaching drive a framer by hand,
 * since they look at it midway or act from inside a callback.
 */
#include "runtime/line_framer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a framer produced: lines as delivered, and "<error>" where an error event fell between them.
struct Framed {
    QStringList events;

    // Both callbacks capture this, so a Framed has to stay where it was built: those of a copy
    // would still append to the first object's events. events is declared first and therefore
    // outlives the framer that writes to it.
    LineFramer framer {[this](const QString &line) { events << line; },
        [this](const QString &) { events << QStringLiteral("<error>"); }};
};

QStringList frame(const std::vector<QByteArray> &chunks, bool endOfStream)
{
    Framed framed;
    for (const auto &chunk : chunks)
        framed.framer.push(chunk);
    if (endOfStream)
        framed.framer.finish();
    return framed.events;
}

struct ChunkCase {
    const char *name;
    // Each element is one push(), so the borders between elements are the read borders under test.
    std::vector<QByteArray> chunks;
    bool endOfStream;
    QStringList expected;
};

class Chunking : public testing::TestWithParam<ChunkCase> { };

TEST_P(Chunking, DeliversEachCompleteLineOnce)
{
    EXPECT_EQ(frame(GetParam().chunks, GetParam().endOfStream), GetParam().expected);
}

// A CR ends its line at once, as "a\rb\r" gives "b" without finish(). In "a\r", "\nb\n" the LF
// that opens the second read must therefore be swallowed as the rest of a CRLF, or an empty line
// would appear between "a" and "b". A malformed byte costs the whole line: "ab\xc3\ncd\n" gives an
// error and "cd", never "ab". Some literals are broken after "\xbf" because a hex escape would
// take a following "a" or "b" as another digit.
INSTANTIATE_TEST_SUITE_P(Reads, Chunking,
    testing::Values(ChunkCase {"two_lines_in_one_read", {"{\"a\":1}\n{\"b\":2}\n"}, false, {"{\"a\":1}", "{\"b\":2}"}},
        ChunkCase {"one_line_over_three_reads", {"{\"a\"", ":", "1}\n"}, false, {"{\"a\":1}"}},
        ChunkCase {"unterminated_line_waits", {"abc"}, false, {}},
        ChunkCase {"two_byte_character_split", {"caf\xc3", "\xa9\n"}, false, {QString::fromUtf8("caf\xc3\xa9")}},
        ChunkCase {"four_byte_character_split_three_ways", {"x\xf0\x9f", "\x98", "\x80y\n"}, false,
            {QString::fromUtf8("x\xf0\x9f\x98\x80y")}},
        ChunkCase {"crlf_ends_a_line", {"a\r\nb\r\n"}, false, {"a", "b"}},
        ChunkCase {"crlf_split_between_reads", {"a\r", "\nb\n"}, false, {"a", "b"}},
        ChunkCase {"lone_cr_ends_a_line", {"a\rb\r"}, false, {"a", "b"}},
        ChunkCase {"lone_cr_then_line_in_next_read", {"a\r", "b\n"}, false, {"a", "b"}},
        ChunkCase {
            "empty_lines_between_terminators", {"a\n\nb\r\n\r\nc\r\rd\n"}, false, {"a", "", "b", "", "c", "", "d"}},
        ChunkCase {"final_text_at_end_of_stream", {"a\nlast"}, true, {"a", "last"}},
        ChunkCase {"nothing_after_last_terminator", {"a\n"}, true, {"a"}},
        ChunkCase {
            "malformed_byte_is_an_error_event", {"good\n\xff\xfe\nafter\n"}, false, {"good", "<error>", "after"}},
        ChunkCase {"character_cut_by_terminator_is_malformed", {"ab\xc3\ncd\n"}, false, {"<error>", "cd"}},
        ChunkCase {"truncated_character_at_end_of_stream", {"ok\nab\xe2\x82"}, true, {"ok", "<error>"}},
        ChunkCase {"overlong_encoding_is_malformed", {"\xc0\xaf\n"}, false, {"<error>"}},
        // A byte-order mark may open the stream; anywhere else it is part of the line's text.
        ChunkCase {"byte_order_mark_opens_the_stream",
            {"\xef\xbb\xbf"
             "a\n\xef\xbb\xbf"
             "b\n"},
            false, {"a", QStringLiteral("\ufeffb")}},
        ChunkCase {"only_a_byte_order_mark_has_no_final_line", {"\xef\xbb\xbf"}, true, {}},
        ChunkCase {"byte_order_mark_split_at_stream_start",
            {"\xef", "\xbb",
                "\xbf"
                "a\n"},
            false, {"a"}},
        ChunkCase {"byte_order_mark_after_an_empty_first_line",
            {"\n\xef\xbb\xbf"
             "a\n"},
            false, {"", QStringLiteral("\ufeffa")}}),
    [](const auto &row) { return std::string(row.param.name); });

// Wherever a stream is cut into two reads, it frames exactly as when it arrives whole.
TEST(Chunking, EverySplitPointFramesLikeTheWholeStream)
{
    // Holds characters of two, three and four bytes, a CRLF, an empty line, a lone CR and a lone
    // LF. The five lines are the JSON object, "", "x", "y" and a last character that only finish()
    // releases.
    const QByteArray stream = "{\"k\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}\r\n\r\nx\ry\n\xe2\x82\xac";
    const QStringList whole = frame({stream}, true);
    ASSERT_EQ(whole.size(), 5);
    // The range includes both ends, so the first and last rounds also push an empty chunk, which
    // must change nothing.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut)
        EXPECT_EQ(frame({stream.left(cut), stream.mid(cut)}, true), whole) << "cut at " << cut;
    // One byte per push spreads the CRLF over two reads and the longest character over four.
    std::vector<QByteArray> bytes;
    for (char c : stream)
        bytes.emplace_back(1, c);
    EXPECT_EQ(frame(bytes, true), whole);
}

TEST(OverlongLine, IsAnErrorAndIsDroppedUpToItsTerminator)
{
    Framed framed;
    const QByteArray block(1024 * 1024, 'x');
    // The loop ends only once sent is above the limit, so the total is at least one byte too long
    // whatever the limit's remainder by the block size.
    for (qsizetype sent = 0; sent <= LineFramer::kMaxLineBytes; sent += block.size())
        framed.framer.push(block);
    // No terminator has been pushed yet: the error must come as soon as the line is too long, not
    // when it ends.
    EXPECT_EQ(framed.events, QStringList {"<error>"});

    // The rest of the broken line is skipped; the stream recovers at the next line.
    framed.framer.push(block);
    framed.framer.push("tail\nnext\n");
    framed.framer.finish();
    EXPECT_EQ(framed.events, (QStringList {"<error>", "next"}));
}

TEST(OverlongLine, ALineOfExactlyTheLimitIsDelivered)
{
    Framed framed;
    // The limit counts the text without its terminator. The text is ASCII, so its QString length
    // equals its byte count.
    framed.framer.push(QByteArray(LineFramer::kMaxLineBytes, 'x'));
    framed.framer.push("\n");
    ASSERT_EQ(framed.events.size(), 1);
    EXPECT_EQ(framed.events.front().size(), LineFramer::kMaxLineBytes);
}

TEST(Detach, StopsDeliveryInsideTheCurrentRead)
{
    QStringList lines;
    // The callback reaches the framer through this pointer, which must be set before the first
    // push().
    LineFramer *self = nullptr;
    LineFramer framer(
        [&](const QString &line) {
            lines << line;
            // Runs while push() is still working through the chunk, so "b" and "c" are already in
            // its hands and must be dropped.
            self->detach();
        },
        [](const QString &) {});
    self = &framer;
    framer.push("a\nb\nc\n");
    framer.finish();
    EXPECT_EQ(lines, QStringList {"a"});
}

} // namespace
