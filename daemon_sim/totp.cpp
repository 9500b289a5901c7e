/*
 * Turns a shared key and a clock reading into a short decimal code, and checks codes entered by a
 * user. Making and checking both number the time in 30-second steps and hash that number in one
 * shared helper, while the base32 decoder turns text into raw bytes.
 */
#include "totp.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {

QString codeForCounter(const QByteArray &key, qint64 counter, int digits)
{
    QByteArray message(8, '\0');
    for (int i = 7; i >= 0; --i) {
        message[i] = char(counter & 0xff);
        counter >>= 8;
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
    // The low four bits give 0 to 15, so the four bytes read stay within the 20-byte SHA-1 result.
    const int offset = mac.back() & 0x0f;
    const quint32 binary = (quint32(quint8(mac[offset]) & 0x7f) << 24) | (quint32(quint8(mac[offset + 1])) << 16)
        | (quint32(quint8(mac[offset + 2])) << 8) | quint32(quint8(mac[offset + 3]));
    quint32 modulus = 1;
    for (int i = 0; i < digits; ++i)
        modulus *= 10;
    return QStringLiteral("%1").arg(binary % modulus, digits, 10, QLatin1Char('0'));
}

} // namespace

QString Totp::code(const QByteArray &key, qint64 unixTime, int digits)
{
    return codeForCounter(key, unixTime / stepSeconds, digits);
}

bool Totp::verify(const QByteArray &key, const QString &candidate, qint64 unixTime)
{
    constexpr int digits = 6;
    if (candidate.size() != digits)
        return false;
    const qint64 counter = unixTime / stepSeconds;
    for (qint64 step = counter - 1; step <= counter + 1; ++step) {
        if (codeForCounter(key, step, digits) == candidate)
            return true;
    }
    return false;
}

std::optional<QByteArray> Totp::decodeBase32(const QString &text)
{
    static const QByteArray alphabet = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('='))
            continue;
        const qsizetype value = alphabet.indexOf(char(c.toUpper().toLatin1()));
        // The range test matters because upper-casing can turn a non-ASCII letter such as U+0131
        // into a plain I.
        if (value < 0 || c.unicode() > 0x7f)
            return std::nullopt;
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        // MY gives 12 and 24, so 408 in ten bits; shifting out two leaves 102, the letter f. Fewer
        // than eight bits left at the end are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xff));
        }
    }
    return out;
}
