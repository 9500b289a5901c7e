/*
 * Checks that Totp computes the published codes, verifies a code within a small clock drift, and
 * decodes shared secrets from Base32. The tests pass the time in as a number, so they do not
 * depend on the clock.
 */
#include "totp.h"

#include <gtest/gtest.h>

namespace {

// The SHA-1 rows of RFC 6238, appendix B: eight-digit codes for the ASCII key "12345678901234567890".
struct Vector {
    qint64 time;
    const char *code;
};

class TotpVectors : public testing::TestWithParam<Vector> { };

TEST_P(TotpVectors, MatchTheReferenceCodes)
{
    EXPECT_EQ(Totp::code(QByteArrayLiteral("12345678901234567890"), GetParam().time, 8),
        QString::fromLatin1(GetParam().code));
}

// The codes are compared as text, so the leading zero of "07081804" has to survive. 1111111109 and
// 1111111111 lie two seconds apart but in different 30-second steps, and 20000000000 needs more
// than 32 bits.
INSTANTIATE_TEST_SUITE_P(Rfc6238, TotpVectors,
    testing::Values(Vector {59, "94287082"}, Vector {1111111109, "07081804"}, Vector {1111111111, "14050471"},
        Vector {1234567890, "89005924"}, Vector {2000000000, "69279037"}, Vector {20000000000, "65353130"}));

TEST(Totp, AcceptsOneStepOfClockDriftAndNoMore)
{
    const QByteArray key = QByteArrayLiteral("12345678901234567890");
    const qint64 now = 1234567890;
    for (const int steps : {-1, 0, 1})
        EXPECT_TRUE(Totp::verify(key, Totp::code(key, now + steps * Totp::stepSeconds), now)) << steps;
    for (const int steps : {-2, 2})
        EXPECT_FALSE(Totp::verify(key, Totp::code(key, now + steps * Totp::stepSeconds), now)) << steps;
}

TEST(Totp, RefusesCodesOfAnotherLength)
{
    const QByteArray key = QByteArrayLiteral("12345678901234567890");
    const qint64 now = 1234567890;
    // Key and time match in these checks, so the length alone decides: eight digits, five digits
    // and none.
    EXPECT_FALSE(Totp::verify(key, Totp::code(key, now, 8), now));
    EXPECT_FALSE(Totp::verify(key, Totp::code(key, now).left(5), now));
    EXPECT_FALSE(Totp::verify(key, QString(), now));
}

TEST(Totp, DecodesBase32Secrets)
{
    // RFC 4648 test vectors, with the padding, case and blanks that shared secrets come in.
    EXPECT_EQ(Totp::decodeBase32(QStringLiteral("MZXW6YTBOI======")), QByteArrayLiteral("foobar"));
    EXPECT_EQ(Totp::decodeBase32(QStringLiteral("mzxw 6ytb oi")), QByteArrayLiteral("foobar"));
    EXPECT_EQ(Totp::decodeBase32(QStringLiteral("MZXW6YQ=")), QByteArrayLiteral("foob"));
    EXPECT_EQ(Totp::decodeBase32(QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ")),
        QByteArrayLiteral("12345678901234567890"));
    // Neither 1 nor Ä is in the Base32 alphabet, and one such character voids the whole text
    // instead of giving the bytes before it.
    EXPECT_EQ(Totp::decodeBase32(QStringLiteral("MZXW1")), std::nullopt);
    EXPECT_EQ(Totp::decodeBase32(QStringLiteral("MZXWÄ")), std::nullopt);
}

} // namespace
