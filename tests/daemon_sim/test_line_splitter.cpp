/*
 * Feeds byte chunks to a LineSplitter as socket reads would deliver them and compares the lines
 * that come out, then checks the length cap.
 */
#include "line_splitter.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *name;
    QList<QByteArray> chunks;
    QList<QByteArray> lines;
};

class LineSplitting : public testing::TestWithParam<SplitCase> { };

TEST_P(LineSplitting, DeliversEachCompleteLineOnce)
{
    LineSplitter splitter;
    QList<QByteArray> lines;
    for (const QByteArray &chunk : GetParam().chunks)
        lines += splitter.feed(chunk);
    EXPECT_EQ(lines, GetParam().lines);
}

// In crlf_split_between_reads the "\n" that opens the second chunk belongs to the "\r" before it,
// so no empty line appears between "a" and "b".
INSTANTIATE_TEST_SUITE_P(Framing, LineSplitting,
    testing::Values(SplitCase {"two_in_one_read", {"a\nb\n"}, {"a", "b"}},
        SplitCase {"one_over_three_reads", {"{\"re", "qId\":", "1}\n"}, {"{\"reqId\":1}"}},
        SplitCase {"crlf", {"a\r\nb\r\n"}, {"a", "b"}},
        SplitCase {"crlf_split_between_reads", {"a\r", "\nb\n"}, {"a", "b"}},
        SplitCase {"lone_cr", {"a\rb\r"}, {"a", "b"}},
        SplitCase {"empty_line_between_terminators", {"a\n\nb\n"}, {"a", "", "b"}},
        SplitCase {"unterminated_tail_waits", {"a\nb"}, {"a"}},
        SplitCase {"invalid_utf8_kept_as_bytes", {"\xff\xfe\n"}, {"\xff\xfe"}}),
    [](const testing::TestParamInfo<SplitCase> &row) { return std::string(row.param.name); });

TEST(LineSplitter, StopsAtALineLongerThanItsCap)
{
    // With a cap of 4, "abcd" still passes. The held "ab" grows to "abcde", five bytes, and from
    // then on even the short "f" is withheld.
    LineSplitter splitter(4);
    EXPECT_EQ(splitter.feed("abcd\nab"), QList<QByteArray> {"abcd"});
    EXPECT_FALSE(splitter.overlong());
    EXPECT_TRUE(splitter.feed("cde\nf\n").isEmpty());
    EXPECT_TRUE(splitter.overlong());
}

} // namespace
