#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Time-based one-time codes of RFC 6238 (HMAC-SHA1), as authenticator apps produce them.
class Totp {
public:
    static constexpr int stepSeconds = 30;

    // The code for the time step that holds `unixTime`, left-padded with zeros to `digits`.
    static QString code(const QByteArray &key, qint64 unixTime, int digits = 6);
    // True when `candidate` is the code of the current step or of the step just before or after it,
    // so a clock a few seconds off still signs in.
    static bool verify(const QByteArray &key, const QString &candidate, qint64 unixTime);
    // Decodes the base32 form in which secrets are shared (RFC 4648; case, blanks and padding ignored).
    static std::optional<QByteArray> decodeBase32(const QString &text);
};
